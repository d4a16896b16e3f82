#pragma once
// One run of the console program: a project file or a single source file
// documented on the main thread, with the console's progress output.

#include <ostream>
#include <string>

#include "console/ConsoleSwitches.h"
#include "project/NavHand.h"

namespace orl {

class TFolderEraserProcess;

// The settings, templates and output folders of the program, made when
// missing: before the first run.
void InitializeConsoleFolders();

// Reads the application settings, opens the project (".orp", any letter
// case) or builds one from the template options for a source file, applies
// the switches in memory, runs the project and prints the speed lines and
// the output folder. Nothing is caught: failures reach the caller. StepHook,
// when given, is told of every step (a benchmark times them). With
// LeaveRunToExit a finished run's model is not freed: the caller ends the
// process right after, without running the destructors of static objects
// (the model's object pools among them), and the old site is erased by a
// process of its own (see TFolderEraserProcess), made here unless
// OldSiteEraser is given: the run then hands its old sites to that one.
// The warnings (a setting read as its default, what an old site's erase
// left) go to Warnings when given, else to Out. A stop signal (see
// ConsoleSignals.h) ends the run as a Stop does, with ECancelled. Probe,
// for tests, is the run's probe of names bound.
// Returns the exit code of a run that ended: ExitOk, or ExitUnitsLeftOut
// when the run of a library folder left out units it could not read.
int RunConsoleProject(const std::string& Path, const TConsoleSwitches& Switches, std::ostream& Out,
                       const TRunStepHook& StepHook = {}, bool LeaveRunToExit = false,
                       TFolderEraserProcess* OldSiteEraser = nullptr, std::ostream* Warnings = nullptr,
                       const TBindingProbe& Probe = {});

}  // namespace orl
