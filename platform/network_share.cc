/*
 * Tells by file system magic number whether a folder is on a network share, and words the refusal.
 */
#include "platform/network_share.h"

#include <sys/vfs.h>

namespace tolva {

std::string NetworkShareOfMagic(long magic) {
  // Masking to 32 bits undoes sign extension, which would keep a negative f_type from matching
  // 0xFF534D42.
  switch (static_cast<unsigned long>(magic) & 0xffffffffUL) {
    case 0x6969UL: return "NFS";
    case 0x517BUL: return "SMB";
    case 0xFF534D42UL: return "CIFS";
    case 0xFE534D42UL: return "SMB2";
    case 0x5346414FUL: return "AFS";
    case 0x73757245UL: return "Coda";
    default: return "";
  }
}

std::string NetworkShareOf(const std::string& dir) {
  struct statfs st;
  // A failed statfs gives the same answer as a local disk.
  if (::statfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return "";
  return NetworkShareOfMagic(static_cast<long>(st.f_type));
}

std::string NetworkShareLine(const std::string& kind, const std::string& folder) {
  return "TOL-VA cannot work in a folder on a network share (" + kind +
         "): its locks do not hold between machines: " + folder;
}

}  // namespace tolva
