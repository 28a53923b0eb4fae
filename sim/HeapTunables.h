// The heap settings wmsim gives the programs it starts, through glibc's documented tunables.
// Start-up makes and drops several screen-sized pixel buffers: blocks up to 32 MiB stay on the
// heap instead of being mapped and unmapped one by one, freed memory below 64 MiB is kept, the
// heap grows 16 MiB at a time, and malloc asks the kernel for huge pages on it, so that first
// writes fault once per 2 MiB rather than once per 4 KiB.
#pragma once

namespace wmsim {

inline constexpr char heapTunables[] = "glibc.malloc.hugetlb=1"
                                       ":glibc.malloc.mmap_threshold=33554432"
                                       ":glibc.malloc.trim_threshold=67108864"
                                       ":glibc.malloc.top_pad=16777216";

} // namespace wmsim
