#pragma once
// Small MP3 files built byte by byte: real MPEG audio frames (silence) with ID3v2.3 and
// ID3v1 tags, and the means to take such a file apart again.
#include <cstddef>
#include <string>
#include <vector>

namespace tagtest {

// MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz, joint stereo, no CRC: 417 bytes each,
// with empty side information, so each decodes to silence.
std::string SilentAudio(int frames);

// ID3v2.3 frames: id, big-endian size, no flags, then the body.
std::string V23Frame(const std::string& id, const std::string& body);
std::string TextFrame(const std::string& id, const std::string& latin1);
std::string Utf16TextFrame(const std::string& id, const std::u16string& text);  // BOM FF FE
std::string CommentFrame(const std::string& text, const std::string& description = "");
std::string UrlFrame(const std::string& url);
// The tag header (no flags) with the frames and that many zero bytes of padding.
std::string V23Tag(const std::vector<std::string>& frames, std::size_t padding);
std::string V22Tag(const std::string& frameBytes);

// A 128-byte ID3v1.1 tag (track 0 gives a 30-character comment, ID3v1.0).
std::string V1Tag(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, int track, int genre);

// The frames of an ID3v2.3 tag (header included), each whole: id, size, flags and body.
std::vector<std::string> V23Frames(const std::string& tag);

// A file of another audio format that players list beside MP3s, each a real header of its kind
// with a little data behind it.
struct OtherAudio {
  std::string kind;
  std::string bytes;
};
// FLAC, FLAC behind an ID3v2 tag, RIFF WAV (whose data is MPEG audio frames, as in a WAV that
// wraps an MP3), Ogg Vorbis, MP4 (M4A) and ASF (WMA).
std::vector<OtherAudio> OtherAudioFiles();

// A file's bytes cut into the leading ID3v2 tag (by its header's size), the trailing
// 128-byte ID3v1 tag and the audio between them.
struct Mp3Parts {
  std::string v2;
  std::string audio;
  std::string v1;
};
Mp3Parts SplitMp3(const std::string& bytes);

// The MPEG audio stream of a file: from the first of two back-to-back valid MPEG audio frame
// headers after the leading ID3v2 tags, up to a trailing ID3v1 tag; "" when there is none.
std::string AudioStream(const std::string& bytes);

// How many ID3v2 tags a file starts with, one right behind the other: a write leaves exactly
// one, never an old tag stacked behind the new one.
std::size_t LeadingTags(const std::string& bytes);

// Every file of a folder, by name.
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace tagtest
