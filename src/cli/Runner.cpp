/*
 * Runs the velkor-cli command line. RunCli finds the command named by the first argument and
 * parses the rest against that command's declared options plus --help. It then runs the command's
 * own handler, or the behaviour shared with the desktop program through RunOnStation. Writing
 * opens take station folder locks that collect in one process-wide list, which RunCli's guard
 * empties when the command returns or throws. Exit codes follow kExitDone, kExitFailed, kExitUsage
 * and kExitRecorded, and a command with a question runs only with --yes.
 */
#include "Runner.h"

#include <algorithm>

#include "Commands.h"
#include "common/StationLock.h"
#include "common/Text.h"

namespace velkor::cli {

// Empty both for an absent option and for a flag, so only Has tells the two apart.
std::string Args::Value(const std::string& o) const {
    auto it = options.find(o);
    return it == options.end() ? std::string() : it->second;
}

// Only options with a value name are added to `repeated`, so this is always empty for a flag even
// when the flag was given.
std::vector<std::string> Args::Values(const std::string& o) const {
    auto it = repeated.find(o);
    return it == repeated.end() ? std::vector<std::string>() : it->second;
}

// 2 equals kExitUsage, the code the caller returns.
int Context::Usage() const {
    err << "Usage: velkor-cli " << command.usage << '\n';
    return 2;
}

// Null either when the command shares nothing (shares is 0) or when FindCommand does not know the
// id.
const char* CliCommand::Question() const {
    const CommandInfo* shared = Shared();
    return shared ? shared->question : nullptr;
}

// Checks only the command's declared options; the --help that CommandOptions appends is not among
// them, so "help" is false unless a command declares it.
bool CliCommand::TakesOption(std::string_view option) const {
    return std::any_of(options.begin(), options.end(), [option](const CliOption& o) {
        return std::any_of(o.names.begin(), o.names.end(),
                           [option](const char* n) { return option == n; });
    });
}

const std::vector<CliCommand>& CliCommands() {
    // Built once on first use; the vector never changes afterwards, so pointers from
    // FindCliCommand stay valid for the rest of the program. The order of the groups is the order
    // of the usage listing.
    static const std::vector<CliCommand> all = [] {
        std::vector<CliCommand> list;
        for (auto group : {ReadingCommands, EditingCommands, GeneratingCommands, DrawingCommands}) {
            std::vector<CliCommand> rows = group();
            list.insert(list.end(), std::make_move_iterator(rows.begin()),
                        std::make_move_iterator(rows.end()));
        }
        return list;
    }();
    return all;
}

// Linear search where the first match wins, so a later command with the same name can never be
// found.
const CliCommand* FindCliCommand(std::string_view name) {
    for (const CliCommand& c : CliCommands()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// Newlines are flattened so the refusal stays one line on stderr; the caller turns false into exit
// code 2.
bool Context::Confirmed() const {
    const char* asked = command.Question();
    if (!asked || args.Has("yes")) return true;
    // The question on one line, as the dialog would have shown it.
    std::string question = asked;
    for (char& ch : question) ch = ch == '\n' ? ' ' : ch;
    err << "velkor-cli: " << command.name << " asks first: \"" << question
        << "\"; it cannot be undone, so it runs only with --yes\n";
    return false;
}

// Saves to the document's own path; the save's outcome is said on the document's interaction
// before it becomes an exit code.
int Context::SaveIfAsked(CVelkorDoc& doc) const {
    return args.Has("save") ? SavedExitCode(Said(doc.OnSaveDocument(doc.PathName()), doc.UI()))
                            : kExitDone;
}

namespace {
// The station locks this command holds: taken by its writing opens, given
// back when the command ends, whatever it did.
std::vector<StationLock>& HeldLocks() {
    // Shared by every HoldStation call in the process; RunCli's Release guard clears it, which
    // gives the locks back.
    static std::vector<StationLock> held;
    return held;
}
}  // namespace

bool HoldStation(const std::string& file, Interaction& ui) {
    // The folder the station file really lies in, whichever path or link
    // names it, so that every writer of a station takes the same lock.
    std::error_code ec;
    // weakly_canonical resolves the links in the part that exists; if it fails, the unresolved
    // absolute path's folder is locked instead.
    fs::path folder = fs::weakly_canonical(fs::absolute(PathFromUtf8(file)), ec).parent_path();
    if (ec) folder = fs::absolute(PathFromUtf8(file)).parent_path();
    // Waits up to StationLockWait(); when the wait fails, a warning is said and no lock is kept.
    auto lock = StationLock::Take(folder, StationLockWait());
    if (!lock) {
        ui.Warning(lock.GetStatus().Message());
        return false;
    }
    // Moved into the held list so the lock outlives this call.
    HeldLocks().push_back(std::move(*lock));
    return true;
}

std::unique_ptr<CVelkorDoc> OpenStation(const std::string& file, Interaction& ui,
                                        const TextMetrics* metrics, CVelkorDoc::OpenParts parts) {
    // One writer at a time: the folder is held from before the station is
    // read until the command ends, its save included.
    if (!HoldStation(file, ui)) return nullptr;
    // If the open below fails, nullptr is returned but the folder stays locked until RunCli's
    // guard runs.
    auto doc = std::make_unique<CVelkorDoc>(ui);
    doc->Drawing().metrics = metrics;
    if (!Said(doc->OnOpenDocument(PathFromUtf8(file), parts), ui)) return nullptr;
    return doc;
}

// Takes no lock, unlike OpenStation.
std::unique_ptr<CVelkorDoc> OpenStationToRead(const std::string& file, Interaction& ui,
                                              const TextMetrics* metrics,
                                              CVelkorDoc::OpenParts parts) {
    auto doc = std::make_unique<CVelkorDoc>(ui);
    doc->Drawing().metrics = metrics;
    doc->OpenOnlyToRead();
    if (!Said(doc->OnOpenDocument(PathFromUtf8(file), parts), ui)) return nullptr;
    return doc;
}

// The whole value must be a number. "12x" parses 2 of 3 characters and gives nothing, "" or a
// flag's empty value makes stol throw, and so does a value out of range for long; stol skips
// leading white space, so " 12" is 12.
std::optional<long> IntOption(const Args& a, const std::string& name, long def) {
    auto it = a.options.find(name);
    if (it == a.options.end()) return def;
    try {
        size_t used = 0;
        const long v = std::stol(it->second, &used);
        if (used != it->second.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Lookup is by TableByName; the message lists the accepted names.
std::optional<TableId> TableArgument(const Context& c, const std::string& name) {
    if (auto table = TableByName(name)) return table;
    c.err << "velkor-cli: unknown table '" << name << "'; tables: " << TableNamesHelp()
          << " (ASCII names in any case)\n";
    return std::nullopt;
}

int NeedsQt(Context& c) {
    c.err << "velkor-cli: " << c.command.name
          << " draws or measures text, which needs velkor-cli built with Qt; this one is "
             "built without it\n";
    return 1;
}

// A failure whose status was recorded gives 3 rather than 1.
int ExitCode(const Outcome& outcome) {
    if (outcome.IsDone()) return kExitDone;
    return outcome.GetStatus().Recorded() ? kExitRecorded : kExitFailed;
}

// Tests the outcome's truth value instead of IsDone.
int SavedExitCode(const Outcome& saved) {
    if (saved) return kExitDone;
    return saved.GetStatus().Recorded() ? kExitRecorded : kExitFailed;
}

// Missing --yes gives 2. With --save the command and the save run together through RunAndSave.
int RunOnStation(const Context& c, CliInteraction& ui, StationCommand run) {
    if (!c.Confirmed()) return 2;
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    if (c.args.Has("save")) return ExitCode(Said(RunAndSave(*doc, ui, run), ui));
    return ExitCode(Said(run(doc.get(), ui), ui));
}

namespace {

void PrintUsage(std::ostream& os) {
    os << "Usage: velkor-cli COMMAND [ARGS...]\n\n"
          "Velkor's command-line tool for batch work on station files (.lcp).\n\n"
          "Commands:\n";
    // One usage line per command, in CliCommands order.
    for (const CliCommand& command : CliCommands()) os << "  " << command.usage << '\n';
    os << "\nRun 'velkor-cli COMMAND --help' for a command's description.\n"
          "Messages go to stderr. Exit code: 0 completed (warnings included), 1 failed or\n"
          "refused (nothing was saved), 2 wrong usage, 3 saved but not all in place yet:\n"
          "the system refused a file after the save was recorded; 'velkor-cli recover' or\n"
          "the next open completes it (do not run the command again).\n";
}

// The options a command takes, with --help.
std::vector<CliOption> CommandOptions(const CliCommand& command) {
    // --help goes last, so a command's own "h" or "help" is found first by the parser's lookup.
    std::vector<CliOption> options = command.options;
    options.push_back(CliOption{{"h", "help"}, nullptr, "shows this help"});
    return options;
}

void PrintCommandHelp(const CliCommand& command, std::ostream& os) {
    os << "Usage: velkor-cli " << command.usage << "\n\n" << command.help << "\n\nOptions:\n";
    for (const CliOption& o : CommandOptions(command)) {
        std::string names;
        for (const std::string n : o.names) {
            if (!names.empty()) names += ", ";
            // A one-letter name gets one dash and any longer name gets two, so {"o","out"} prints
            // "-o, --out".
            names += (n.size() == 1 ? "-" : "--") + n;
        }
        if (o.valueName) names += std::string(" ") + o.valueName;
        // Pads the names to column 22: "--out FILE" (10 characters) gets 12 spaces, and 22 or more
        // get a single space.
        os << "  " << names << std::string(names.size() < 22 ? 22 - names.size() : 1, ' ')
           << o.description << '\n';
    }
}

// The command's arguments, parsed as its options declare: "--name VALUE",
// "--name=VALUE", "-o VALUE", "-oVALUE", single-letter flags together
// ("-hx"), options before, between or after the positional arguments, and
// "--" before arguments that only look like options. An unknown option, a
// missing value or a value given to a flag is an error message.
std::optional<Args> ParseArgs(const CliCommand& command, const std::vector<std::string>& raw,
                              std::string& error) {
    const std::vector<CliOption> options = CommandOptions(command);
    // The first option declaring the name wins.
    auto find = [&](std::string_view name) -> const CliOption* {
        for (const CliOption& o : options) {
            for (const char* n : o.names) {
                if (name == n) return &o;
            }
        }
        return nullptr;
    };
    Args args;
    std::vector<std::string> unknown;
    // `options` keeps the last value and `repeated` keeps all of them, so "--x a --x b" gives
    // Value "b" and Values {"a","b"}.
    auto take = [&](const CliOption& o, std::string value) {
        const std::string name = o.names.back();  // the long name
        args.options[name] = value;
        if (o.valueName) args.repeated[name].push_back(std::move(value));
    };
    bool onlyPositional = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& arg = raw[i];
        // "-" alone and the empty string are positional, since they have fewer than 2 characters.
        if (onlyPositional || arg.size() < 2 || arg[0] != '-') {
            args.positional.push_back(arg);
        } else if (arg == "--") {
            onlyPositional = true;
        } else if (arg[1] == '-') {
            const size_t assign = arg.find('=');
            // For "--out=f", assign is 5 and the length is 3, giving "out"; without '=', npos
            // takes the rest.
            const std::string name =
                arg.substr(2, assign == std::string::npos ? assign : assign - 2);
            const CliOption* o = find(name);
            if (!o) {
                unknown.push_back(name);
            } else if (!o->valueName) {
                if (assign != std::string::npos) {
                    error = "Unexpected value after '" + arg.substr(0, assign) + "'.";
                    return std::nullopt;
                }
                take(*o, {});
            } else if (assign != std::string::npos) {
                take(*o, arg.substr(assign + 1));
            } else if (i + 1 < raw.size()) {
                take(*o, raw[++i]);
            } else {
                error = "Missing value after '" + arg + "'.";
                return std::nullopt;
            }
        } else {
            // A cluster such as "-hx" sets both flags; for "-ofile", o takes "file" and the loop
            // stops.
            for (size_t k = 1; k < arg.size(); ++k) {
                const std::string name(1, arg[k]);
                const CliOption* o = find(name);
                if (!o) {
                    unknown.push_back(name);
                    continue;
                }
                if (!o->valueName) {
                    take(*o, {});
                    continue;
                }
                // A letter that takes a value takes the rest, or the next argument.
                if (k + 1 < arg.size()) {
                    take(*o, arg.substr(k + 1));
                } else if (i + 1 < raw.size()) {
                    take(*o, raw[++i]);
                } else {
                    error = "Missing value after '-" + name + "'.";
                    return std::nullopt;
                }
                break;
            }
        }
    }
    // Unknown names are gathered so that all of them are reported together, while a missing or
    // unexpected value stops parsing at once.
    if (unknown.size() == 1) {
        error = "Unknown option '" + unknown[0] + "'.";
        return std::nullopt;
    }
    if (!unknown.empty()) {
        error = "Unknown options: ";
        for (size_t k = 0; k < unknown.size(); ++k) error += (k ? ", " : "") + unknown[k];
        error += ".";
        return std::nullopt;
    }
    return args;
}

int Run(const CliCommand& command, Context& c) {
    // With no handler, Shared() must be non-null, since it is dereferenced below.
    if (command.handler) return command.handler(c);
    // A command without a handler of its own runs the behaviour it shares
    // with the desktop program on the station; the answer to its question
    // is --yes.
    CliInteraction ui(c.err, command.Question() != nullptr);
    return RunOnStation(c, ui, command.Shared()->run);
}

}  // namespace

int RunCli(const std::vector<std::string>& raw, std::ostream& out, std::ostream& err) {
    // With no arguments the usage goes to stderr and exits 2; an explicit help request prints it
    // to stdout and exits 0.
    if (raw.empty() || raw[0] == "--help" || raw[0] == "-h" || raw[0] == "help") {
        PrintUsage(raw.empty() ? err : out);
        return raw.empty() ? 2 : 0;
    }
    const CliCommand* command = FindCliCommand(raw[0]);
    if (!command) {
        err << "velkor-cli: unknown command '" << raw[0] << "'\n";
        PrintUsage(err);
        return 2;
    }
    std::string error;
    const auto parsed = ParseArgs(*command, {raw.begin() + 1, raw.end()}, error);
    if (!parsed) {
        err << "velkor-cli " << command->name << ": " << error << "\nUsage: velkor-cli "
            << command->usage << '\n';
        return 2;
    }
    const Args& args = *parsed;
    if (args.Has("help")) {
        PrintCommandHelp(*command, out);
        return 0;
    }
    Context ctx{*command, args, out, err};
    // Checked before any lock can be taken; Usage returns 2.
    if (args.positional.size() < command->positional) return ctx.Usage();
    // Its destructor runs on every exit from here, including after the catch below, so the held
    // station locks are always released.
    struct Release {
        ~Release() { HeldLocks().clear(); }
    } release;
    try {
        // Any std::exception from a command becomes exit code 1 after its message is printed.
        return Run(*command, ctx);
    } catch (const std::exception& e) {
        err << "velkor-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace velkor::cli
