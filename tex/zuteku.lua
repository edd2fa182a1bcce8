-- zuteku.lua -- the reading of sprite data under LuaTeX, for zuteku.sty.
--
-- Copyright (C) 2026 the ZUTEKU for Linux developers
-- This work may be distributed and/or modified under the conditions of the
-- LaTeX Project Public License, either version 1.3c of this license or (at
-- your option) any later version; see zuteku.sty.
--
-- TeX hands over each row (the text before its first "|") as it is read;
-- it is kept as the bytes of a 1-bit image, eight dots a byte ("B" a set
-- bit), and at the end of the picture they become an image mask object
-- and a box that draws it over the picture's size.
local zuteku = {}

local rows, cols, per = 0, 0, 1
local parts, n = {}, 0

-- Eight characters of "B" and "." to the byte they make.
local byte_of = {}
for v = 0, 255 do
  local s = ""
  for bit = 7, 0, -1 do
    s = s .. ((v >> bit) & 1 == 1 and "B" or ".")
  end
  byte_of[s] = string.char(v)
end

-- per: dots to a big point of the picture's box (more than 1 only where a
-- side of one dot a big point would be past TeX's largest length).
function zuteku.begin(r, c, p)
  rows, cols, per = r, c, p
  parts, n = {}, 0
end

-- zuteku.row() reads the row's text as the next TeX argument, and leaves
-- the number of its dots in \zuteku@D. Any character but "B" and "." is
-- no dot; dots past the header's width are left out, missing ones empty.
function zuteku.row()
  local s = token.scan_string()
  if s:find("[^B.]") then s = s:gsub("[^B.]", "") end
  local dots = #s
  local padded = (cols + 7) // 8 * 8
  if dots > cols then
    s = s:sub(1, cols) .. string.rep(".", padded - cols)
  else
    s = s .. string.rep(".", padded - dots)
  end
  n = n + 1
  parts[n] = s:gsub("........", byte_of)
  tex.setcount("zuteku@D", dots)
  tex.setcount("global", "zuteku@nr", n)
end

-- zuteku.finish(box, dict, draw): the image mask object of the rows read
-- (dict the keys of its stream) and, in the box register, the picture's
-- box that draws it as /ZKI (draw, in dots); \zuteku@res gets the box's
-- resources.
function zuteku.finish(box, dict, draw)
  local lit = node.new("whatsit", "pdf_literal")
  lit.mode = 2 -- direct
  lit.data = ""
  local res = ""
  if n > 0 then
    local obj = pdf.immediateobj("stream", table.concat(parts), dict)
    res = string.format("/XObject<</ZKI %d 0 R>>", obj)
    lit.data = draw
    if per > 1 then
      lit.data = string.format("%.6f 0 0 %.6f 0 0 cm ", 1 / per, 1 / per) .. lit.data
    end
  end
  parts, n = {}, 0
  token.set_macro("zuteku@res", res)
  local b = node.hpack(lit)
  b.width = tex.sp(string.format("%.5fbp", cols / per))
  b.height = tex.sp(string.format("%.5fbp", rows / per))
  b.depth = 0
  tex.box[box] = b
end

function zuteku.drop()
  parts, n = {}, 0
end

return zuteku
