#pragma once
// The ten texts found in the current file's tags.
#include <string>

#include "tags/tag_texts.h"

class CId3Tag;

class CTagInfo : public CTagTexts {
 public:
  explicit CTagInfo(const CId3Tag* pTag = nullptr) : m_pTag(pTag) {}

  // Every text from the tag, the genre decoded; all empty without a tag or a path.
  void ReadTag(const std::string& path);
  // The row's text in the tag; "" when it has none.
  std::string GetFrameText(TagText which) const;
  // The genre text decoded with the genre list (see DecodeGenre).
  std::string GetGenre() const;

 private:
  const CId3Tag* m_pTag;
};
