// An MPEG audio file as 16-bit PCM at its own rate and channel count. Only MPEG-1, MPEG-2 and
// MPEG-2.5 Layer II and III are ever let through: a decoder finds "frames" in almost any data
// and would play text, programs or Layer I as short noise, so nothing comes out until three
// frames that follow each other byte for byte agree on version, layer and rate (and are not
// Layer I, nor of the reserved version ID that the decoder takes for MPEG-2.5). Damage of any
// length is searched through to the next frame; as garbage holds "frames" too, after any break
// in the stream three frames in a row must prove it again, and frames of another version, layer
// or rate are never heard. The channel count may change.
#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/files.h"

namespace services {

using PcmFormat = platform::AudioFormat;

class Mp3Stream {
 public:
  enum class Status {
    Pcm,       // samples hold the next frames, in format
    End,       // the stream is over (also when the file ends, or breaks off, after the stream)
    NoStream,  // no MPEG audio stream of layer II or III was found
    Stopped,   // stop was requested before the next PCM was found
  };

  // Opens the file; nullptr when it cannot be opened, or is no regular file.
  static std::unique_ptr<Mp3Stream> open(const platform::Files& files, const std::string& path);
  ~Mp3Stream();
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;

  // The next PCM, interleaved: one or more frames of one format. A long run of frames that are
  // never heard (a large file of noise, or of another stream) is searched through here: stop
  // ends the search between two frames.
  Status next(PcmFormat& format, std::vector<std::int16_t>& samples, std::stop_token stop = {});

 private:
  struct Frame {
    PcmFormat format;
    int version = 0;
    int layer = 0;
    std::int64_t position = 0;
    int size = 0;
    std::vector<std::int16_t> samples;
  };
  struct Decoder;
  explicit Mp3Stream(std::unique_ptr<Decoder> decoder);
  bool decodeFrame(Frame& frame);  // false at the end of the input
  bool belongs(const Frame& frame) const;
  Status handOnHeld(PcmFormat& format, std::vector<std::int16_t>& samples);

  std::unique_ptr<Decoder> decoder_;
  std::vector<Frame> held_;  // frames waiting for the stream to prove itself
  bool accepted_ = false;
  bool synced_ = false;        // the frames held, then those from expected_ on, are heard
  std::int64_t expected_ = 0;  // where the next frame of a proven run begins
  struct {
    int version = 0;
    int layer = 0;
    int rate = 0;
  } stream_;  // of the accepted stream
};

}  // namespace services
