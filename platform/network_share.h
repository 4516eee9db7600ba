// Whether a folder lies on a network share. The data files are shared by
// the programs of one machine through locks that network file systems do
// not keep faithfully between machines (and a rollback journal that another
// machine's program may play back under a live writer), so a data folder
// on one is refused at start.
#pragma once

#include <string>

namespace tolva {

// The kind of network file system of a file system magic number (statfs
// f_type): "NFS", "CIFS" ...; "" for any other.
std::string NetworkShareOfMagic(long magic);

// The kind of network share `dir` lies on; "" on a local disk, or when it
// cannot be told.
std::string NetworkShareOf(const std::string& dir);

// The refusal of a folder on such a share, one line without its line feed:
// "TOL-VA cannot work on a network share (NFS): /the/folder; copy ...".
std::string NetworkShareLine(const std::string& kind, const std::string& folder);

}  // namespace tolva
