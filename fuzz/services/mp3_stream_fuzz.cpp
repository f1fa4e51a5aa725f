/*
 * Drives one fuzz input end to end: the bytes become a file reachable by path, Mp3Stream decodes
 * it into pieces of PCM, CheckEmitted judges their formats and sample counts against the raw
 * bytes, and a player then plays the same path into a RecordingAudio whose devices must match the
 * decoded pieces. Decode must run before CheckPlayer, because CheckPlayer's expected devices come
 * from Decode's pieces. Any broken expectation ends in Fail, which aborts the process.
 */
#include "services/mp3_stream_fuzz.h"

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/mp3_stream.h"
#include "services/player.h"
#include "support/recording_audio.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace fuzzing {
namespace {

using namespace std::chrono_literals;
using services::Mp3Stream;
using testing_support::RecordingAudio;

struct Piece {
  services::PcmFormat format;
  std::vector<std::int16_t> samples;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "mp3_stream_fuzz: %s\n", what.c_str());
  std::abort();
}

#ifdef _WIN32
// The input as a file: one file in a folder of this process's own, rewritten for each input.
std::string AsFile(Bytes input) {
  // Static, so the folder is made once per process and every input reuses one file name; trunc
  // drops the rest of a longer earlier input.
  static const testing_support::TempFolder folder("mp3_stream_fuzz");
  const std::filesystem::path file = folder.path() / "input.mp3";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(input.data()),
            static_cast<std::streamsize>(input.size()));
  out.close();
  if (!out) Fail("the input file cannot be written");
  return testing_support::Utf8(file);
}
#else
// The input as a file: one memory file, rewritten for each input and opened by its path like a
// file on disk.
std::string AsFile(Bytes input) {
  // Made once per process and emptied with ftruncate on each call, so no bytes of a longer earlier
  // input stay past the new end.
  static const int fd = memfd_create("mp3_stream_fuzz", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0) Fail("no memory file");
  std::size_t written = 0;
  // pwrite may write less than asked, so the loop resumes at the offset reached; a result of 0 or
  // below aborts rather than looping forever.
  while (written < input.size()) {
    const ssize_t n =
        pwrite(fd, input.data() + written, input.size() - written, static_cast<off_t>(written));
    if (n <= 0) Fail("the memory file cannot be written");
    written += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}
#endif

// Reads pieces until next reports anything but Pcm. End after sound and NoStream with no sound
// both return; End with no pieces, NoStream after pieces and Stopped abort.
std::vector<Piece> Decode(const std::string& path) {
  const std::unique_ptr<Mp3Stream> stream = Mp3Stream::open(testing_support::SystemFiles(), path);
  if (!stream) Fail("a regular file did not open");
  std::vector<Piece> pieces;
  for (;;) {
    Piece piece;
    switch (stream->next(piece.format, piece.samples)) {
      case Mp3Stream::Status::Pcm:
        pieces.push_back(std::move(piece));
        break;
      case Mp3Stream::Status::End:
        if (pieces.empty()) Fail("a stream ended before any sound");
        return pieces;
      case Mp3Stream::Status::NoStream:
        if (!pieces.empty()) Fail("no stream found after sound");
        return pieces;
      case Mp3Stream::Status::Stopped:
        Fail("stopped although nobody asked it to stop");
    }
  }
}

// What a player must hand on: a device of its own for each run of pieces of one format, drained
// and closed.
std::vector<RecordingAudio::Device> Devices(const std::vector<Piece>& pieces) {
  std::vector<RecordingAudio::Device> devices;
  for (const Piece& piece : pieces) {
    // For example, pieces in formats A, A, B, A give three devices: both first pieces' samples
    // joined in one, then B, then A again.
    if (devices.empty() || devices.back().format != piece.format) {
      devices.push_back({piece.format, {}, true, true});
    }
    auto& samples = devices.back().samples;
    samples.insert(samples.end(), piece.samples.begin(), piece.samples.end());
  }
  return devices;
}

void CheckPlayer(const std::string& path, const std::vector<Piece>& pieces) {
  const std::vector<RecordingAudio::Device> expected = Devices(pieces);
  RecordingAudio audio;
  services::PlayerSlot slot(audio, testing_support::SystemFiles());
  services::PlayMp3(slot, 1, {path});
  // The 60-second limit turns a hung player into an abort instead of a stalled fuzzer.
  if (!audio.waitForClosed(expected.size(), 60s)) Fail("the player did not finish");
  const std::vector<RecordingAudio::Device> devices = audio.devices();
  if (devices.size() != expected.size()) Fail("the player opened another number of devices");
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const RecordingAudio::Device& device = devices[i];
    if (device.format != expected[i].format || device.samples != expected[i].samples) {
      Fail("device " + std::to_string(i) + " was given other sound than was decoded");
    }
    if (!device.drained || !device.closed) Fail("a device was not drained and closed");
  }
}

}  // namespace

bool PlayThrough(Bytes input) {
  const std::string path = AsFile(input);
  const std::vector<Piece> pieces = Decode(path);
  std::vector<Emitted> emitted;
  for (const Piece& piece : pieces)
    emitted.push_back({piece.format, piece.samples.size()});
  if (const std::string problem = CheckEmitted(input, emitted); !problem.empty()) Fail(problem);
  // Inputs without sound stop here, so the player is run only for inputs that gave pieces.
  if (pieces.empty()) return false;
  CheckPlayer(path, pieces);
  return true;
}

}  // namespace fuzzing
