#pragma once
// The configuration editor's main routine: the form, its key loop and the save question.
// Runs on whatever console device is in use; ends through EndProgram.
[[noreturn]] void RunConfigure();
