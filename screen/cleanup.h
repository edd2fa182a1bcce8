// Steps that take the program's temporary marks off the picture when the run
// ends while they are on the screen: the window closed or the input ran out
// in the middle of a tool. The picture outlives the program, so whatever a
// tool has drawn only for the time it runs must not stay behind.
//
// A tool pushes its step when its marks go on and pops it when it has taken
// them off itself; at the end of the run the steps still pushed run, the
// latest first.
#pragma once

using CleanupStep = void (*)();

// Holds up to kCleanupSteps steps; a push beyond that is refused (false).
inline constexpr int kCleanupSteps = 16;
bool cleanup_push(CleanupStep step);
// Removes the latest push of step (nothing when it is not there).
void cleanup_pop(CleanupStep step);
// Runs the pushed steps, the latest first, each once, and empties the list.
// The machine calls it when it ends.
void cleanup_run();
int cleanup_count();

// The step that runs after all the pushed ones, at every end (the journal of
// marks sets it: whatever is still in it comes off).
void cleanup_set_last(CleanupStep step);
