// A machine without a sound card (the test's ALSA configuration names a card that is not there,
// so Wine finds no wave device at all): every open fails, whatever the format.
#include <gtest/gtest.h>

#include "platform/win32/wave_output.h"

namespace {

using platform::AudioFormat;
using platform::win32::SystemWaveOutApi;
using platform::win32::WaveOutput;

TEST(WaveOutputWithoutDevice, OpensNothing) {
  WaveOutput output(SystemWaveOutApi());
  for (const AudioFormat format : {AudioFormat{22050, 1}, AudioFormat{44100, 2}}) {
    EXPECT_FALSE(output.open(format)) << format.rate << " Hz, " << format.channels << " ch";
  }
}

}  // namespace
