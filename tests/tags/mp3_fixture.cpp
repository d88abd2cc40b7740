/*
 * Builds the bytes of small test MP3 files and cuts finished files apart again. The builders nest:
 * V23Frame wraps a body in a frame header, the text, comment and URL helpers fill that body, and
 * V23Tag joins frames and padding under a tag header. SilentAudio supplies the audio that follows
 * the tag. The readers all start from TagSize and use it to step past ID3v2 tags before they look
 * at frames, at audio or at a trailing 128-byte ID3v1 tag.
 */
#include "tests/tags/mp3_fixture.h"

#include <algorithm>
#include <filesystem>

#include "tags/mpeg_frame.h"

namespace tagtest {
namespace {

std::string BigEndian32(std::size_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Sync-safe means seven bits per byte, so no byte has its top bit set; for example, 1000 becomes
// 0, 0, 7, 104, since 7 × 128 + 104 = 1000.
std::string SyncSafe32(std::size_t v) {
  return {static_cast<char>(v >> 21 & 0x7F), static_cast<char>(v >> 14 & 0x7F), static_cast<char>(v >> 7 & 0x7F),
          static_cast<char>(v & 0x7F)};
}

// Gives the length of the ID3v2 tag at the start of the bytes, or 0 when there is none. The size
// in bytes 6 to 9 counts neither the 10-byte header nor a footer, and the footer is added only for
// a version 4 tag with flag 0x10. The result never exceeds the bytes present, so loops that step
// by it always stop.
std::size_t TagSize(const std::string& bytes) {
  if (bytes.size() < 10 || bytes.compare(0, 3, "ID3") != 0) return 0;
  std::size_t size = 0;
  for (int i = 6; i < 10; ++i) size = size << 7 | (static_cast<unsigned char>(bytes[i]) & 0x7F);
  const bool footer = (bytes[5] & 0x10) != 0 && bytes[3] == 4;
  return std::min(bytes.size(), 10 + size + (footer ? 10 : 0));
}

// Returns exactly size bytes: longer text is cut and shorter text is padded with zeros, as the
// fixed ID3v1 fields need.
std::string Field(const std::string& text, std::size_t size) {
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}

}  // namespace

std::string AudioStream(const std::string& bytes) {
  std::size_t start = 0;
  // Steps past every tag stacked at the start. A non-zero length always moves start forward, and
  // at the end of the bytes TagSize returns 0.
  for (std::size_t tag; (tag = TagSize(bytes.substr(start))) > 0;) start += tag;
  std::size_t end = bytes.size();
  if (end - start >= 128 && bytes.compare(end - 128, 3, "TAG") == 0) end -= 128;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The first offset at which MpegFramesAt accepts two frames marks the start of the audio, so any
  // bytes before it are skipped.
  for (std::size_t p = start; p + 4 <= end; ++p) {
    if (MpegFramesAt(data + p, end - p, 2)) return bytes.substr(p, end - p);
  }
  return {};
}

std::size_t LeadingTags(const std::string& bytes) {
  std::size_t count = 0;
  for (std::size_t start = 0, tag; (tag = TagSize(bytes.substr(start))) > 0; start += tag) ++count;
  return count;
}

std::string SilentAudio(int frames) {
  // For this header, 144 × 128000 / 44100 rounds down to 417 bytes with no padding byte. The zeros
  // after the header make the frame silent.
  std::string frame(417, '\0');
  frame.replace(0, 4, "\xFF\xFB\x90\x64", 4);
  std::string audio;
  for (int i = 0; i < frames; ++i) audio += frame;
  return audio;
}

std::string V23Frame(const std::string& id, const std::string& body) {
  // The size is plain big-endian, not sync-safe, and excludes the 10-byte frame header; the two
  // zero bytes are the flags.
  return id + BigEndian32(body.size()) + std::string(2, '\0') + body;
}

std::string TextFrame(const std::string& id, const std::string& latin1) {
  return V23Frame(id, std::string(1, '\0') + latin1);
}

std::string Utf16TextFrame(const std::string& id, const std::u16string& text) {
  // Encoding byte 1 means UTF-16 with a byte order mark. FF FE marks little-endian, so each UTF-16
  // unit is written low byte first.
  std::string body("\x01\xFF\xFE", 3);
  for (char16_t c : text) {
    body += static_cast<char>(c & 0xFF);
    body += static_cast<char>(c >> 8);
  }
  return V23Frame(id, body);
}

std::string CommentFrame(const std::string& text, const std::string& description) {
  return V23Frame("COMM", std::string(1, '\0') + "eng" + description + std::string(1, '\0') + text);
}

std::vector<std::string> V23Frames(const std::string& tag) {
  std::vector<std::string> frames;
  const std::size_t end = TagSize(tag);
  // Frames start after the 10-byte tag header. A zero byte where an id should be marks the
  // padding, and fewer than 10 remaining bytes cannot hold a frame header. A frame that claims
  // more than the tag holds is cut at the tag's end, and the next step then leaves the loop.
  for (std::size_t at = 10; at + 10 <= end && tag[at] != '\0';) {
    std::size_t size = 0;
    for (int i = 4; i < 8; ++i) size = size << 8 | static_cast<unsigned char>(tag[at + i]);
    frames.push_back(tag.substr(at, std::min(10 + size, end - at)));
    at += 10 + size;
  }
  return frames;
}

std::vector<OtherAudio> OtherAudioFiles() {
  const auto le32 = [](std::size_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  const std::string data = SilentAudio(3);
  // STREAMINFO: 4096-sample blocks, 44.1 kHz, stereo, 16 bits; then the start of a frame.
  const std::string flac = std::string("fLaC\x80\x00\x00\x22\x10\x00\x10\x00", 12) + std::string(6, '\0') +
                           std::string("\x0A\xC4\x42\xF0", 4) + std::string(20, '\0') +
                           std::string("\xFF\xF8\x69\x08", 4) + std::string(200, '\x11');
  // Format 0x55 (MPEG layer III) in a RIFF WAV: the data chunk holds MPEG audio frames.
  const std::string wav = "RIFF" + le32(38 + data.size()) + "WAVEfmt " + le32(18) +
                          std::string("\x55\x00\x02\x00\x44\xAC\x00\x00\x00\x3E\x00\x00\x01\x00\x00\x00\x00\x00", 18) +
                          "data" + le32(data.size()) + data;
  const std::string vorbis = std::string("\x01vorbis\x00\x00\x00\x00\x02\x44\xAC\x00\x00", 16) + std::string(14, '\0');
  const std::string ogg = std::string("OggS\x00\x02", 6) + std::string(8, '\0') + "\x01\x02\x03\x04" +
                          std::string(8, '\0') + "\x01" + static_cast<char>(vorbis.size()) + vorbis + data;
  // Each box size counts its own 8-byte size and type. So ftyp is 8 + 4 brand + 4 version + 8 of
  // compatible brands = 24, the empty free box is 8, and mdat is 8 plus the frames.
  const std::string m4a = BigEndian32(24) + "ftypM4A " + std::string(4, '\0') + "M4A mp42" + BigEndian32(8) + "free" +
                          BigEndian32(8 + data.size()) + "mdat" + data;
  // After the 16-byte id come a 64-bit little-endian size written as two 32-bit halves, a count of
  // 1 and two more bytes. These make 30 bytes, and the size counts them plus the frames.
  const std::string wma = std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16) +
                          le32(30 + data.size()) + le32(0) + le32(1) + "\x01\x02" + data;
  // Tests pick these entries by index, so the order matters.
  return {{"FLAC", flac},
          {"FLAC behind an ID3v2 tag", V23Tag({TextFrame("TIT2", "Tagged FLAC")}, 64) + flac},
          {"WAV", wav},
          {"Ogg", ogg},
          {"MP4", m4a},
          {"ASF", wma}};
}

std::string UrlFrame(const std::string& url) { return V23Frame("WXXX", std::string(2, '\0') + url); }

std::string V23Tag(const std::vector<std::string>& frames, std::size_t padding) {
  std::string body;
  for (const std::string& f : frames) body += f;
  body.append(padding, '\0');
  return std::string("ID3\x03\x00\x00", 6) + SyncSafe32(body.size()) + body;
}

std::string V22Tag(const std::string& frameBytes) {
  return std::string("ID3\x02\x00\x00", 6) + SyncSafe32(frameBytes.size()) + frameBytes;
}

std::string V1Tag(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, int track, int genre) {
  std::string tag = "TAG" + Field(title, 30) + Field(artist, 30) + Field(album, 30) + Field(year, 4);
  // A positive track takes the last two comment bytes, a zero byte and then the track number;
  // otherwise the comment keeps all 30 bytes.
  tag += track > 0 ? Field(comment, 28) + '\0' + static_cast<char>(track) : Field(comment, 30);
  return tag + static_cast<char>(genre);
}

Mp3Parts SplitMp3(const std::string& bytes) {
  Mp3Parts parts;
  // Only the first ID3v2 tag counts as v2 here, and any tag stacked behind it stays in audio,
  // whereas AudioStream skips them all.
  parts.v2 = bytes.substr(0, TagSize(bytes));
  parts.audio = bytes.substr(parts.v2.size());
  if (parts.audio.size() >= 128 && parts.audio.compare(parts.audio.size() - 128, 3, "TAG") == 0) {
    parts.v1 = parts.audio.substr(parts.audio.size() - 128);
    parts.audio.resize(parts.audio.size() - 128);
  }
  return parts;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The names are sorted so that comparisons do not depend on the order in which the directory
  // lists them.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tagtest
