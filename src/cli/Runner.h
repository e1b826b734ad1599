#pragma once
// What every velkor-cli command shares: its declaration, its parsed
// arguments, opening the station and the --yes and --save options.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "CliInteraction.h"
#include "commands/CommandRegistry.h"
#include "document/CVelkorDoc.h"
#include "iotables/TableNames.h"

namespace velkor {
class TextMetrics;
}

namespace velkor::cli {

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;                // long name -> value ("" for a flag)
    std::map<std::string, std::vector<std::string>> repeated;  // every value given
    bool Has(const std::string& o) const { return options.count(o) != 0; }
    std::string Value(const std::string& o) const;
    std::vector<std::string> Values(const std::string& o) const;
};

struct Context;
using Handler = int (*)(Context&);

// An option velkor-cli takes: its names (the long one first), the name of
// its value (null for a flag) and what it does.
struct CliOption {
    std::vector<const char*> names;
    const char* valueName = nullptr;
    const char* description = "";
};

inline const CliOption kYesOption{{"yes"}, nullptr, "answers Yes to the command's question"};
inline const CliOption kSaveOption{{"save"}, nullptr, "saves the station afterwards"};

// One velkor-cli command, declared beside its handler: its name, synopsis
// and description, the positional arguments it needs and its options, and
// what runs it: its own handler, the behaviour of the station command it
// shares with the desktop program (whose question only --yes answers), or
// a handler of its own around that shared behaviour.
struct CliCommand {
    const char* name = "";
    const char* usage = "";
    const char* help = "";
    std::size_t positional = 0;
    std::vector<CliOption> options = {};
    // The desktop program's command it shares (cmd::k...), 0 for none.
    int shares = 0;
    Handler handler = nullptr;

    const CommandInfo* Shared() const { return shares ? FindCommand(shares) : nullptr; }
    // The shared command's question; null for none.
    const char* Question() const;
    bool TakesOption(std::string_view option) const;
};

// Every command, in the groups of their handlers: reading, editing,
// generating, drawing.
const std::vector<CliCommand>& CliCommands();
// The command of that name; null for an unknown one.
const CliCommand* FindCliCommand(std::string_view name);
std::vector<CliCommand> ReadingCommands();
std::vector<CliCommand> EditingCommands();
std::vector<CliCommand> GeneratingCommands();
// render and release: with Qt, or saying that they need it.
std::vector<CliCommand> DrawingCommands();
int CmdRender(Context& c);
int CmdRelease(Context& c);

struct Context {
    const CliCommand& command;
    const Args& args;
    std::ostream& out;
    std::ostream& err;

    // The first positional argument: the station the command works on.
    const std::string& Station() const { return args.positional[0]; }
    // "Usage: velkor-cli <usage>" on stderr; the exit code of wrong usage.
    int Usage() const;
    // False, after saying so, when the command asks a question and --yes
    // was not given.
    bool Confirmed() const;
    // Saves the station when --save was given: the exit code of the save
    // (SavedExitCode), 0 without --save.
    int SaveIfAsked(CVelkorDoc& doc) const;
};

// Opens a station; nothing when it did not open (the reason was said on
// `ui`). Text is measured with `metrics` where given, else estimated.
std::unique_ptr<CVelkorDoc> OpenStation(
    const std::string& file, Interaction& ui, const TextMetrics* metrics = nullptr,
    CVelkorDoc::OpenParts parts = CVelkorDoc::OpenParts::Everything);

// Holds the station's folder for this command, as a writer does, without
// opening the station; false (said on `ui`) when another writer keeps it.
bool HoldStation(const std::string& file, Interaction& ui);

// Opens a station only to read it: nothing in its folder changes, not even
// the recovery of an interrupted save (the station is read as that recovery
// would leave it).
std::unique_ptr<CVelkorDoc> OpenStationToRead(
    const std::string& file, Interaction& ui, const TextMetrics* metrics = nullptr,
    CVelkorDoc::OpenParts parts = CVelkorDoc::OpenParts::Everything);

// A whole-number option, or `def` when absent; nothing when malformed.
std::optional<long> IntOption(const Args& a, const std::string& name, long def);

// Exit codes: 0 done (whatever it warned about on the way), 1 cancelled,
// refused or failed (nothing was saved), 2 wrong usage, 3 saved but not all
// in place yet (the next open or `velkor-cli recover` completes it; running
// the command again would apply it twice).
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitRecorded = 3;

// The exit code of an outcome.
int ExitCode(const Outcome& outcome);
// The exit code of a save, once its outcome is said.
int SavedExitCode(const Outcome& saved);

// Opens the station, runs the command's registered behaviour on it (after
// --yes where it asks), says its messages and saves with --save when it was
// done, its outputs and the station's files together: the exit code of its
// outcome, 1 when the save failed.
int RunOnStation(const Context& c, CliInteraction& ui, StationCommand run);

// The table named on the command line, or a message listing the names.
std::optional<TableId> TableArgument(const Context& c, const std::string& name);

// Qt's text measurement, for the commands whose results depend on the
// size of a text (labels placed, pictures and reports drawn); null in a
// build without Qt, where labels are sized by the estimate that every
// station opened without text measurement uses.
const TextMetrics* TextMeasurer();
// Says that the command needs a build of velkor-cli with Qt: the exit code 1.
int NeedsQt(Context& c);

}  // namespace velkor::cli
