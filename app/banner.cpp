#include "app/banner.h"

#include <cstdio>

#include "app/start_up.h"
#include "pc98/conio.h"
#include "screen/console.h"

namespace {

constexpr char kApostrophes[] = "''''''''''''''''''''''''''''''''''''''''''''''''''''''''''";
constexpr char kRule[] = "+--------------------------------------------------------+";

}  // namespace

const char* const help_lines[kHelpLineCount] = {
    kApostrophes,
    "'''' sprite.sty \x97\x70\x83\x66\x81\x5b\x83\x5e\x8d\xec\x90\xac\x83\x56\x83\x58\x83\x65\x83\x80 ZUTEKU Ver 1.07 '''''",  // '''' sprite.sty 用データ作成システム ZUTEKU Ver 1.07 '''''
    kApostrophes,
    kRule,
    "| ZUTEKU                    ... \x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67\x8b\x4e\x93\xae           |",  // | ZUTEKU                    ... デフォルト起動           |
    "| ZUTEKU /?                 ... \x82\xb1\x82\xcc\x89\xe6\x96\xca\x82\xcc\x95\\\x8e\xa6           |",  // | ZUTEKU /?                 ... この画面の表示           |
    "| ZUTEKU /C                 ... \xb8\xde\xd7\xcc\xa8\xaf\xb8\x89\xe6\x96\xca\x8f\xc1\x8b\x8e          |",  // | ZUTEKU /C                 ... ｸﾞﾗﾌｨｯｸ画面消去          |
    "| ZUTEKU /V                 ... \x89\xe6\x91\x9c\x8f\x88\x97\x9d\x81\x69\x8f\x63\x95\xfb\x8c\xfc\x81\x6a       |",  // | ZUTEKU /V                 ... 画像処理（縦方向）       |
    "| ZUTEKU /H                 ... \x89\xe6\x91\x9c\x8f\x88\x97\x9d\x81\x69\x89\xa1\x95\xfb\x8c\xfc\x81\x6a       |",  // | ZUTEKU /H                 ... 画像処理（横方向）       |
    "| \xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5<< \x88\xc8\x89\xba\x82\xcd\x95\xa1\x90\x94\x8e\x77\x92\xe8\x89\xc2\x94\\ >>\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5\xa5 |",  // | ･････････<< 以下は複数指定可能 >>･････････････････････ |
    "| ZUTEKU /Kx                ... \x83\x4a\x81\x5b\x83\\\x83\x8b\x8c\x60\x8f\xf3\x95\xcf\x8d\x58 (x=1\x81\x60" "9)|",  // | ZUTEKU /Kx                ... カーソル形状変更 (x=1～9)|
    "| ZUTEKU /Ix                ... \x83\x4a\x81\x5b\x83\\\x83\x8b\x90\x46\x95\xcf\x8d\x58   (x=1\x81\x60" "3)|",  // | ZUTEKU /Ix                ... カーソル色変更   (x=1～3)|
    "| ZUTEKU /Wx                ... \x95\xfb\x8a\xe1\x95\x9d\x95\xcf\x8d\x58       (x=1\x81\x60" "3)|",  // | ZUTEKU /Wx                ... 方眼幅変更       (x=1～3)|
    "| ZUTEKU /Mx                ... \x83\x81\x83\x6a\x83\x85\x81\x5b\x88\xca\x92\x75\x95\xcf\x8d\x58 (x=1\x81\x60" "4)|",  // | ZUTEKU /Mx                ... メニュー位置変更 (x=1～4)|
    kRule,
};

void show_banner() {
  text_cursor_off();
  clear_text();
  // Each block one column right of and one row below the one before, drawn
  // over it: red, magenta, green, cyan, yellow, white, blue, red.
  for (int16_t i = 1; i <= 8; ++i) colour_block(i, i, 53, 4, static_cast<int16_t>(i % 7 + 1));
  attr_yellow();
  locate(10, 9);
  std::printf(" sprite.sty \x97\x70\x83\x66\x81\x5b\x83\x5e\x8d\xec\x90\xac\x83\x56\x83\x58\x83\x65\x83\x80 ZUTEKU Ver 1.07  \n");  //  sprite.sty 用データ作成システム ZUTEKU Ver 1.07  \n
  attr_blink_magenta();
  locate(10, 10);
  std::printf(" \x8e\x67\x82\xa2\x95\xfb\x82\xf0\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42\x89\xbd\x82\xa9\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42       \n");  //  使い方を示します。何かキーを押して下さい。       \n
  std::fflush(stdout);
  getch();
  clear_text();
  attr_normal();
}

void show_help(int status) {
  clear_text();
  for (const char* line : help_lines) std::puts(line);
  text_cursor_on();
  fkey_line_on();
  end_program(status);
}
