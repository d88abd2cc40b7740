#pragma once
// Helpers shared by the tag tests: records as lists, and the shared MP3 test files.
#include <string>
#include <vector>

#include "tags/tag_texts.h"

namespace tagtest {

// The ten texts of a record, in order.
std::vector<std::string> Texts(const CTagTexts& record);
// A proposal with the given texts, in order (missing ones empty).
CTagProposal Proposal(const std::vector<std::string>& texts);

// Every data file under the shared mp3/ folder (not the notes and licences beside them);
// none when the folder is absent.
std::vector<std::string> SharedMp3Files();

}  // namespace tagtest
