#include "services/mp3_stream.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace services {
namespace {

constexpr std::size_t kProof = 3;  // contiguous agreeing frames before anything is heard
constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr int kNoVersion = -1;  // a frame header with the reserved version ID

// Whether the 4-byte frame header at the offset carries the reserved version ID (binary 01),
// which libmpg123 decodes as MPEG-2.5 although no MPEG audio has it. Unreadable counts as so.
bool ReservedVersion(platform::ReadOnlyFile& file, std::int64_t offset) {
  unsigned char header[4];
  if (file.readAt(offset, header) != sizeof header) return true;
  return ((header[1] >> 3) & 3) == 1;
}

// Whether a frame can be heard at all: Layer II or III of MPEG-1, 2 or 2.5.
bool Audible(int version, int layer) {
  return version != kNoVersion && (layer == 2 || layer == 3);
}

void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

// The decoder reads the file through a buffer of its own: while it searches for a frame,
// mpg123 reads a byte at a time and steps back, which straight from the file is a system call
// for every byte. Reading fails once stop is requested, so that no search goes on after it.
struct Mp3Stream::Decoder {
  mpg123_handle* handle = nullptr;
  std::unique_ptr<platform::ReadOnlyFile> file;
  std::stop_token stop;  // of the next() under way
  std::vector<unsigned char> buffer = std::vector<unsigned char>(kReadBuffer);
  off_t start = 0;         // the file offset of buffer[0]; reading goes on at start + filled
  std::size_t filled = 0;  // bytes in the buffer
  std::size_t next = 0;    // the first of them not yet read

  ~Decoder() {
    if (handle) {
      mpg123_close(handle);
      mpg123_delete(handle);
    }
  }

  static mpg123_ssize_t Read(void* self, void* into, std::size_t count) {
    auto& decoder = *static_cast<Decoder*>(self);
    if (decoder.stop.stop_requested()) return -1;
    if (decoder.next == decoder.filled) {
      decoder.start += static_cast<off_t>(decoder.filled);
      decoder.filled = decoder.next = 0;
      if (count >= decoder.buffer.size()) {  // a large read needs no buffer
        const std::int64_t got =
            decoder.file->readAt(decoder.start, {static_cast<unsigned char*>(into), count});
        if (got > 0) decoder.start += static_cast<off_t>(got);
        return static_cast<mpg123_ssize_t>(got);
      }
      const std::int64_t got = decoder.file->readAt(decoder.start, decoder.buffer);
      if (got <= 0) return static_cast<mpg123_ssize_t>(got);
      decoder.filled = static_cast<std::size_t>(got);
    }
    const std::size_t taken = std::min(count, decoder.filled - decoder.next);
    std::memcpy(into, decoder.buffer.data() + decoder.next, taken);
    decoder.next += taken;
    return static_cast<mpg123_ssize_t>(taken);
  }

  static off_t Seek(void* self, off_t offset, int whence) {
    auto& decoder = *static_cast<Decoder*>(self);
    if (whence == SEEK_CUR) {
      offset += decoder.start + static_cast<off_t>(decoder.next);
    } else if (whence == SEEK_END) {
      const std::int64_t size = decoder.file->size();
      if (size < 0) return -1;
      offset += static_cast<off_t>(size);
    } else if (whence != SEEK_SET) {
      return -1;
    }
    if (offset < 0) return -1;
    // Within the buffer (a step back while searching, or a look at the position): no call.
    if (offset >= decoder.start && offset <= decoder.start + static_cast<off_t>(decoder.filled)) {
      decoder.next = static_cast<std::size_t>(offset - decoder.start);
    } else {
      decoder.start = offset;
      decoder.filled = decoder.next = 0;
    }
    return offset;
  }
};

std::unique_ptr<Mp3Stream> Mp3Stream::open(const platform::Files& files, const std::string& path) {
  InitialiseLibrary();
  auto decoder = std::make_unique<Decoder>();
  decoder->file = files.openForReading(path);
  if (!decoder->file) return nullptr;
  int error = MPG123_OK;
  decoder->handle = mpg123_new(nullptr, &error);
  if (!decoder->handle) return nullptr;
  mpg123_param(decoder->handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Search past damage of any length (the library gives up after 1 KiB, or 64 KiB before the
  // first frame): only the end of the file, or a stop, ends a search.
  mpg123_param(decoder->handle, MPG123_RESYNC_LIMIT, -1, 0);
  // 16-bit output at the stream's own rate and channel count, whatever they are.
  mpg123_format_none(decoder->handle);
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i) {
    mpg123_format(decoder->handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_replace_reader_handle(decoder->handle, Decoder::Read, Decoder::Seek, nullptr) !=
          MPG123_OK ||
      mpg123_open_handle(decoder->handle, decoder.get()) != MPG123_OK) {
    return nullptr;
  }
  return std::unique_ptr<Mp3Stream>(new Mp3Stream(std::move(decoder)));
}

Mp3Stream::Mp3Stream(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)) {}
Mp3Stream::~Mp3Stream() = default;

bool Mp3Stream::decodeFrame(Frame& frame) {
  for (;;) {
    off_t number = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    const int result = mpg123_decode_frame(decoder_->handle, &number, &audio, &bytes);
    if (result == MPG123_NEW_FORMAT) continue;  // each frame's own format is read below
    if (result != MPG123_OK) return false;      // done, or nothing more to find
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(decoder_->handle, &rate, &channels, &encoding);
    mpg123_frameinfo2 info{};
    mpg123_info2(decoder_->handle, &info);
    frame.format = {static_cast<int>(rate), channels};
    frame.version = info.version;
    frame.layer = info.layer;
    frame.position = mpg123_framepos(decoder_->handle);
    if (ReservedVersion(*decoder_->file, frame.position)) frame.version = kNoVersion;
    frame.size = info.framesize;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(audio);
    frame.samples.assign(pcm, pcm + bytes / sizeof(std::int16_t));
    return true;
  }
}

bool Mp3Stream::belongs(const Frame& frame) const {
  return frame.version == stream_.version && frame.layer == stream_.layer &&
         frame.format.rate == stream_.rate;
}

Mp3Stream::Status Mp3Stream::next(PcmFormat& format, std::vector<std::int16_t>& samples,
                                  std::stop_token stop) {
  decoder_->stop = stop;
  samples.clear();
  for (;;) {
    if (stop.stop_requested()) return Status::Stopped;
    if (synced_ && !held_.empty()) return handOnHeld(format, samples);
    Frame frame;
    if (!decodeFrame(frame)) {
      if (stop.stop_requested()) return Status::Stopped;
      return accepted_ ? Status::End : Status::NoStream;
    }
    // Layer I, the reserved version, or a frame of another stream (garbage met while resyncing):
    // never heard, and what comes next has to prove itself again.
    if (!Audible(frame.version, frame.layer) || (accepted_ && !belongs(frame))) {
      held_.clear();
      synced_ = false;
      continue;
    }
    if (synced_ && frame.position == expected_) {
      expected_ = frame.position + frame.size;
      format = frame.format;
      samples = std::move(frame.samples);
      return Status::Pcm;
    }
    // Not where the stream goes on: the decoder has resynced after damage, or is still
    // searching for the stream. The frames are held until three of them follow each other.
    synced_ = false;
    const Frame* last = held_.empty() ? nullptr : &held_.back();
    const bool extendsRun = last && frame.position == last->position + last->size &&
                            frame.version == last->version && frame.layer == last->layer &&
                            frame.format.rate == last->format.rate;
    if (!extendsRun) held_.clear();
    held_.push_back(std::move(frame));
    if (held_.size() == kProof) {
      if (!accepted_) {
        accepted_ = true;
        stream_ = {held_.front().version, held_.front().layer, held_.front().format.rate};
      }
      synced_ = true;
      expected_ = held_.back().position + held_.back().size;
    }
  }
}

// The frames that proved the stream (again), at once, in their first format.
Mp3Stream::Status Mp3Stream::handOnHeld(PcmFormat& format, std::vector<std::int16_t>& samples) {
  format = held_.front().format;
  std::size_t taken = 0;
  for (const Frame& proven : held_) {
    if (proven.format != format) break;
    samples.insert(samples.end(), proven.samples.begin(), proven.samples.end());
    ++taken;
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(taken));
  return Status::Pcm;
}

}  // namespace services
