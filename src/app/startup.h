#pragma once
// Start-up: the program's entry, and what it links together before any window opens.

class TfrmMain;

// Registers the pickers forms open across subsystems and how the data module opens its file;
// the program and the tests call it before the data module is created.
void InstallProgramHooks();

// Creates the hidden reminder window that main shows once when its start-up finds the
// reminder switch on.
void CreateStartupReminder(TfrmMain *main);

int RunProgram(int argc, char *argv[]);
