#pragma once

class Connection;

// Opens lzdeal.mdb beside the program on the data module's connection. A missing file or a
// failure is told and ends the application; a conversion of legacy pages shows its progress.
void OpenProgramDatabase(Connection &connection);
