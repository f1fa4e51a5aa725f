# Sound in the Windows tests. Under Wine, waveOut plays through Wine's ALSA driver (the prefix
# chooses it: tests/wine/prefix.reg), in the test process itself; an ALSA configuration of the
# test's own makes "default" the paced device of the Linux tests (tests/platform/linux/
# paced_pcm.c), built here for this machine, which takes samples at the pace of playback and
# records them in PACED_PCM_CAPTURE/out_RATE_CHANNELS_16.raw, with the starts and ends of its runs
# in PACED_PCM_LOG and PACED_PCM_STOPS.
find_program(AUTOSHUTDOWN_HOST_CC NAMES gcc cc REQUIRED
             DOC "This machine's C compiler, for the ALSA plugin that Wine's driver loads")
set(paced_pcm_source "${PROJECT_SOURCE_DIR}/tests/platform/linux/paced_pcm.c")
set(paced_pcm "${CMAKE_BINARY_DIR}/tests/libasound_module_pcm_paced.so")
add_custom_command(
  OUTPUT "${paced_pcm}"
  COMMAND "${AUTOSHUTDOWN_HOST_CC}" -std=gnu11 -O2 -Wall -Wextra -Wshadow -Werror -shared -fPIC
          -DPIC -o "${paced_pcm}" "${paced_pcm_source}" -lasound
  DEPENDS "${paced_pcm_source}"
  COMMENT "Building the paced ALSA test device for this machine")
add_custom_target(paced_pcm_host ALL DEPENDS "${paced_pcm}")

# Each test has its own folder, configurations and capture.
function(autoshutdown_wine_sound_test name source default_device)
  set(folder "${CMAKE_BINARY_DIR}/tests/${name}")
  file(MAKE_DIRECTORY "${folder}/capture")
  # !@hooks: none of this machine's own ALSA files (a PulseAudio or PipeWire default) comes after.
  file(WRITE "${folder}/asound.conf"
       "!@hooks [ ]\npcm_type.paced { lib \"${paced_pcm}\" }\npcm.!default ${default_device}\n")
  autoshutdown_gtest(${name} ${source} ${ARGN})
  add_dependencies(${name} paced_pcm_host)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:${folder}/asound.conf;PACED_PCM_CAPTURE=${folder}/capture;PACED_PCM_LOG=${folder}/starts.log;PACED_PCM_STOPS=${folder}/stops.log")
endfunction()

autoshutdown_wine_sound_test(wave_output_test platform/win32/wave_output_test.cpp
                             "{ type paced }" autoshutdown_win32)
# No sound card at all: "default" names one that is not there.
autoshutdown_wine_sound_test(wave_output_no_device_test
                             platform/win32/wave_output_no_device_test.cpp
                             "{ type hw card NoSuchCard }" autoshutdown_win32)
