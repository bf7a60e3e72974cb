#pragma once
#include <cstdint>
#include <string>

#include "base/fatal.h"
#include "base/progress.h"
#include "base/run_status.h"
#include "base/settings.h"
#include "codec/codec.h"
#include "codec/crc16.h"
#include "format/member_header.h"
#include "format/time_stamp.h"
#include "ops/file_selection.h"
#include "system/file_lock.h"
#include "system/file_stream.h"
#include "system/own_temporary.h"

namespace zok {

// The streams of one archive pass and their names; the fatal path cleans up by them. A
// file this run made is named here until it has taken its final name or is gone again.
struct RunState {
    FileStream archive;
    FileStream temporary;
    FileStream extract;
    std::string archive_name;
    std::string replaced_name;       // what the new file replaces: the archive, or where its links lead
    OwnTemporary temporary_file;     // the new archive
    OwnTemporary copy_file;          // the new archive's copy beside the old one (copy back)
    OwnTemporary extract_temporary;  // the extracted file until it is complete
    FileLock lock;                   // held while the archive is being replaced
    LeftoverSweep leftovers;         // the directories whose leftover temporaries are gone
};

// Everything one run of the archiver works on.
struct Run {
    explicit Run(Settings given) : settings(std::move(given)) {}

    const Settings settings;
    RunStatus status;
    RunState state;
    MemberHeader header;
    TimeZone zone = TimeZone::from_environment();
    ProgressState progress{settings, status};
    FileSelection selection{settings, progress};
    Crc16 crc;
    Codec codec;
    std::int64_t newest_member_time = 0;
    bool time_range_noticed = false;  // the notice that a time was brought into a header's range
    int chosen_method = -1;           // the method of every compressed member of the run, once chosen
};

// The clean-up after a fatal error: old archive back, temporary archive and a partly
// extracted file deleted, the message printed. Returns the exit status. `state` is null
// when the error came before the run began (on the command line).
ExitStatus finish_after_fatal(RunState* state, const FatalError& error);

// The clean-up after a failure that ends one archive of several read in a run: its message,
// its streams closed, the status fatal; the run goes on with the next archive.
void abandon_archive(RunState& state, RunStatus& status, const FatalError& error);

}  // namespace zok
