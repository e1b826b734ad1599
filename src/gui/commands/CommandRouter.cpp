/*
 * Command targets each keep a map from command numbers to run and state callbacks. The router asks
 * its chain function for the current targets on every lookup and hands the number to the first
 * target that binds it. Bind wraps number-less callbacks so that single and range bindings are
 * stored in the same shape. Execute reports ownership apart from running, so an owned but disabled
 * command returns true without running.
 */
#include "commands/CommandRouter.h"

#include <cassert>

namespace velkor::gui {

CommandState CommandTarget::State(int id) const {
    const auto it = bindings_.find(id);
    // An unbound number gets the default state, which is disabled.
    if (it == bindings_.end()) return {};
    // A binding without a state callback is always enabled and unchecked.
    return it->second.state ? it->second.state(id) : CommandState{true, false, nullptr};
}

void CommandTarget::Run(int id) const {
    if (const auto it = bindings_.find(id); it != bindings_.end()) it->second.run(id);
}

std::vector<int> CommandTarget::BoundIds() const {
    std::vector<int> ids;
    for (const auto& [id, binding] : bindings_) ids.push_back(id);
    return ids;
}

void CommandTarget::Bind(int id, std::function<void()> run, std::function<CommandState()> state) {
    Binding b;
    b.run = [run = std::move(run)](int) { run(); };
    if (state) b.state = [state = std::move(state)](int) { return state(); };
    // One owner per number: a second binding would silently win.
    assert(!Binds(id));
    bindings_[id] = std::move(b);
}

void CommandTarget::BindRange(int first, int last, std::function<void(int)> run,
                              std::function<CommandState(int)> state) {
    for (int id = first; id <= last; ++id) {
        assert(!Binds(id));
        bindings_[id] = Binding{run, state};
    }
}

const CommandTarget* CommandRouter::Owner(int id) const {
    // The chain is fetched afresh on each call, so the set and order of targets can change between
    // lookups; null entries are skipped.
    for (const CommandTarget* t : chain_()) {
        if (t && t->Binds(id)) return t;
    }
    return nullptr;
}

CommandState CommandRouter::State(int id) const {
    const CommandTarget* t = Owner(id);
    return t ? t->State(id) : CommandState{};
}

bool CommandRouter::Execute(int id) const {
    const CommandTarget* t = Owner(id);
    if (!t) return false;
    // A disabled command is not run, but the router still reports it as handled.
    if (t->State(id).enabled) t->Run(id);
    return true;
}

bool CommandRouter::Handles(int id) const { return Owner(id) != nullptr; }

}  // namespace velkor::gui
