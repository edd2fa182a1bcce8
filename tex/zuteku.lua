-- zuteku.lua -- the reading of sprite data under LuaTeX, for zuteku.sty.
--
-- Copyright (C) 2026 the ZUTEKU for Linux developers
-- This work may be distributed and/or modified under the conditions of the
-- LaTeX Project Public License, either version 1.3c of this license or (at
-- your option) any later version; see zuteku.sty.
--
-- TeX hands over each row (the text before its first "|") as it is read;
-- the rectangles of its runs of "B" dots, in dots, are kept as text, and
-- at the end of the picture they become one PDF literal in a box.
local zuteku = {}

local rows, cols, per = 0, 0, 1
local parts, n = {}, 0

-- per: dots to a big point of the object (more than 1 only where a side
-- of one dot a big point would be past TeX's largest length).
function zuteku.begin(r, c, p)
  rows, cols, per = r, c, p
  parts, n = {}, 0
end

-- zuteku.row(index) reads the row's text as the next TeX argument, and
-- leaves the number of its dots in \zuteku@D.
function zuteku.row(index)
  local s = token.scan_string()
  if s:find("[^B.]") then s = s:gsub("[^B.]", "") end
  local dots = #s
  if dots > cols then s = s:sub(1, cols) end
  local y = rows - 1 - index
  for a, b in s:gmatch("()B+()") do
    n = n + 1
    parts[n] = string.format("%d %d %d 1 re", a - 1, y, b - a)
  end
  tex.setcount("zuteku@D", dots)
end

-- zuteku.finish(box): the box register gets the picture's literal.
function zuteku.finish(box)
  local lit = node.new("whatsit", "pdf_literal")
  lit.mode = 2 -- direct
  if n > 0 then
    parts[n + 1] = "f"
    lit.data = table.concat(parts, "\n")
    if per > 1 then
      lit.data = string.format("%.6f 0 0 %.6f 0 0 cm\n", 1 / per, 1 / per) .. lit.data
    end
  else
    lit.data = ""
  end
  parts, n = {}, 0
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
