#pragma once
// The stand-in catalogue server the app tests search against (a CTest fixture).
#include <string>
#include <vector>

// The port it listens on.
std::string ServerPort();
// A control request to it (faults, reset): "/_control/fault?mode=slow&match=kettlecrane".
void Control(const std::string& pathAndQuery);
// The body of its answer to a GET of that address.
std::string ServerBody(const std::string& pathAndQuery);
// The requests it has logged since the last reset whose verb and target contain the text
// ("GET /images/P/B0CV010001.01.LZZZZZZZ.jpg").
std::vector<std::string> ServerRequests(const std::string& containing);
