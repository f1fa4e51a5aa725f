// The way a played file takes, from arbitrary bytes: written to a file, opened and decoded by
// Mp3Stream, the sound checked against the frames the bytes hold, then played once by a player
// slot into a recording output, which must receive exactly what was decoded. Any fault aborts.
#pragma once

#include "services/mpeg_frames.h"

namespace fuzzing {

// True when the input gave sound.
bool PlayThrough(Bytes input);

}  // namespace fuzzing
