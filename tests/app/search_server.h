#pragma once
// The stand-in catalogue server the app tests search against (a CTest fixture).
#include <string>

// The port it listens on.
std::string ServerPort();
// A control request to it (faults, reset): "/_control/fault?mode=slow&match=kettlecrane".
void Control(const std::string& pathAndQuery);
