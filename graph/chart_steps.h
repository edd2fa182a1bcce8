// The steps that the two graph tools share: the data file's name, the
// chart rectangle with its question, the two maxima, the tick question and
// the ways out.
#pragma once

#include "graph/axis.h"
#include "marks/handle.h"
#include "ui/file_dialogue.h"

// Clear text, normal attributes, the file-name prompt and the existence
// test. false when the file is not there: the report has been shown and
// one key read.
bool ask_data_file(char (&name)[kReplyNameChars + 1]);

// The instruction in reverse red, a rectangle chosen with the mouse (a
// cancel only starts the rectangle again), its frame drawn by XOR in 15
// and the question in reverse green; a "no" takes the frame off and starts
// again from the instruction. false when the right button came before a
// first corner: nothing has been left on the picture. On true, frame holds
// the frame, a temporary mark while the chart is only asked for.
bool choose_chart_area(const char* instruction, const char* question, ChartArea* area, MarkHandle& frame);

// The two maxima, typed after prompts that name the file. A reply that is
// no number, 0, or not finite is asked for again. true: the frame stays on
// the picture for good, as the chart's own. false when the input ends; the
// frame has then been taken off.
bool ask_maxima(const char* name, ChartArea* area, MarkHandle& frame);

// Text cursor off and the tick question; true for a yes key.
bool ask_for_ticks();

// Every way out of a graph tool: the mouse cursor hidden, the text cleared.
void end_graph_tool();

// A data file that no longer opens for a later pass: "Can't open", status 1.
[[noreturn]] void exit_cant_open();
