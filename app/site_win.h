#pragma once
// Where the program keeps what lies beside it: the answer cache and the site settings.
#include <string>

struct CSiteSettings;

// The folder of the running program, without a trailing separator.
std::string ProgramFolder();
// Loaded once from "corvantis.ini" beside the program and the CORVANTIS_* variables.
const CSiteSettings& Site();
