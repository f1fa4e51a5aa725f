// The real player slot on the real ALSA output, driven one command a line on stdin, for the tests
// and the benchmark on sound servers:
//   play COUNT PATH   PlayMp3; prints "held MS" (how long the call held its caller)
//   stop              StopPlayback; prints "held MS"
//   state             prints "threads N descriptors N cpu SECONDS"
//   quit              StopPlayback, then exits, printing "held MS"
// Nothing else is printed on stdout; the servers' libraries and the sanitizers write to stderr.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/alsa_output.h"
#include "platform/linux/posix_files.h"
#include "services/player.h"
#include "support/process_resources.h"

namespace {

template <typename Call>
void PrintHeld(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  const std::chrono::duration<double, std::milli> held = std::chrono::steady_clock::now() - start;
  std::printf("held %.3f\n", held.count());
  std::fflush(stdout);
}

}  // namespace

int main() {
  // A sanitizer starts a helper thread of its own along with the process's first thread: started
  // here, it is in every count the tests compare.
  std::thread([] {}).join();
  platform::os::AlsaOutput output;
  const platform::os::PosixFiles files;
  services::PlayerSlot slot(output, files);
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "play") {
      int count = 0;
      words >> count;
      std::string path;
      std::getline(words >> std::ws, path);
      PrintHeld([&] { services::PlayMp3(slot, count, {path}); });
    } else if (command == "stop") {
      PrintHeld([&] { services::StopPlayback(slot); });
    } else if (command == "state") {
      const testing_support::Held held = testing_support::HeldNow();
      std::printf("threads %d descriptors %d cpu %.3f\n", held.threads, held.descriptors,
                  testing_support::ProcessCpuSeconds());
      std::fflush(stdout);
    } else if (command == "quit") {
      break;
    }
  }
  PrintHeld([&] { services::StopPlayback(slot); });
  return 0;
}
