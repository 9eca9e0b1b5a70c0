// ProcessMemory: the resident memory of this process and every process it started.
#pragma once

// The memory of a process tree, in megabytes (MiB).
struct TProcessMemory
{
    double Resident = 0;     // sum of VmRSS
    double Proportional = 0; // sum of Pss from smaps_rollup, where readable
    bool HasProportional = false;
    int Processes = 0;

    // This process and all its descendants (the engine's renderer, GPU and utility processes),
    // found by walking the parent ids of /proc/*/stat. Shared pages count once per process in
    // Resident; Proportional divides them among their sharers.
    static TProcessMemory OfProcessTree();
};
