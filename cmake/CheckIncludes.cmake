# The include rule of a core layer (cmake/Layers.cmake), run before the layer's library builds:
#   cmake -DRULES=<layer>.includes.cmake -DSTAMP=<file> -P CheckIncludes.cmake
# RULES sets LAYER, FILES (what to check), INCLUDES (the folders whose headers may be included in
# quotes: "folder/name.h", never a subfolder) and SYSTEM (headers allowed in <> besides the C++
# standard library's). Any other include fails, with every offending line named.
cmake_minimum_required(VERSION 3.25)
include("${RULES}")

# The C++20 standard library, and the C library as C++ gives it (<cstdio>, not <stdio.h>).
set(standard
  algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
  condition_variable coroutine deque exception execution filesystem format forward_list fstream
  functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
  list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
  ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
  stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)

set(failures "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    set(allowed FALSE)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>[ \t]*(//.*)?$")
      set(header "${CMAKE_MATCH_1}")
      if(header IN_LIST standard OR header IN_LIST SYSTEM)
        set(allowed TRUE)
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"[ \t]*(//.*)?$")
      set(header "${CMAKE_MATCH_1}")
      foreach(folder IN LISTS INCLUDES)
        if(header MATCHES "^${folder}/[A-Za-z0-9_]+\\.h$")
          set(allowed TRUE)
        endif()
      endforeach()
    endif()
    if(NOT allowed)
      string(STRIP "${line}" line)
      string(APPEND failures "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()

if(failures)
  string(REPLACE ";" ", " folders "${INCLUDES}")
  set(others "")
  if(SYSTEM)
    string(REPLACE ";" ", " others "${SYSTEM}")
    set(others "; <${others}>")
  endif()
  message(FATAL_ERROR
    "The ${LAYER} layer may include the C++ standard library and \"folder/name.h\" of "
    "${folders}${others}; nothing else:${failures}")
endif()
file(TOUCH "${STAMP}")
