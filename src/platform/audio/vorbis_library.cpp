/*
 * Fills a table with the five libvorbisfile functions that ClipStream decodes with, looked up by
 * name in the library opened at run time.
 */
#include "platform/audio/vorbis_library.h"

#include "platform/core/runtime_library.h"

#ifndef KIDDOC_VORBISFILE_LIBRARY
#define KIDDOC_VORBISFILE_LIBRARY "libvorbisfile.so.3"
#endif

namespace kd {

std::string VorbisLibrary::fileName() {
  return RuntimeLibrary::fileName("KIDDOC_VORBISFILE_LIBRARY", KIDDOC_VORBISFILE_LIBRARY);
}

const VorbisLibrary* VorbisLibrary::open(std::string* error) {
  // Each field of VorbisLibrary needs its own lookup here, since ClipStream calls the pointers
  // without checking them for null.
  return RuntimeLibrary::functions<VorbisLibrary>(fileName(), error, [](void* object, VorbisLibrary& ov, std::string& missing) {
    RuntimeLibrary::find(object, "ov_open_callbacks", ov.openCallbacks, missing);
    RuntimeLibrary::find(object, "ov_clear", ov.clear, missing);
    RuntimeLibrary::find(object, "ov_info", ov.info, missing);
    RuntimeLibrary::find(object, "ov_read", ov.read, missing);
    RuntimeLibrary::find(object, "ov_pcm_seek", ov.pcmSeek, missing);
  });
}

}  // namespace kd
