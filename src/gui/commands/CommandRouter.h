#pragma once
#include <functional>
#include <map>
#include <vector>

namespace velkor::gui {

// What the ribbon shows of a command.
struct CommandState {
    bool enabled = false;
    bool checked = false;
    // Why a disabled command is disabled, for its tooltip; null for the
    // reason the ribbon gives (no station open, not available).
    const char* why = nullptr;
};

// An enabled command, ticked when `on`.
inline CommandState Checked(bool on) { return {true, on, nullptr}; }
// A command enabled when `on`, saying `why` when it is not.
inline CommandState EnabledIf(bool on, const char* why = nullptr) { return {on, false, why}; }

// A place commands are bound to: the view, a document, a frame, the
// application. Each binds the registry's numbers it runs where it owns
// them, with what the command does and, where it is not always enabled,
// its state.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    bool Binds(int id) const { return bindings_.count(id) != 0; }
    // The state of a bound number (enabled when its binding says nothing).
    CommandState State(int id) const;
    void Run(int id) const;
    // Every number bound here, in order.
    std::vector<int> BoundIds() const;

protected:
    void Bind(int id, std::function<void()> run, std::function<CommandState()> state = nullptr);
    // A run of numbers handled by one function of the number (the palette,
    // the rotations, the recent files).
    void BindRange(int first, int last, std::function<void(int)> run,
                   std::function<CommandState(int)> state = nullptr);

private:
    struct Binding {
        std::function<void(int)> run;
        std::function<CommandState(int)> state;
    };
    std::map<int, Binding> bindings_;
};

// Routes a command along the chain of targets; the first that binds it
// runs it. A command nobody binds is disabled.
class CommandRouter {
public:
    using Chain = std::function<std::vector<CommandTarget*>()>;
    explicit CommandRouter(Chain chain) : chain_(std::move(chain)) {}

    CommandState State(int id) const;
    // False when no target binds the number.
    bool Execute(int id) const;
    // True when a target of the chain binds the number.
    bool Handles(int id) const;

private:
    const CommandTarget* Owner(int id) const;
    Chain chain_;
};

}  // namespace velkor::gui
