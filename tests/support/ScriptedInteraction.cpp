/*
 * Answers an Interaction's messages and questions from queues a test fills beforehand, logging
 * each call with a kind tag. Each ask pops the front of its own queue; an empty queue gives a
 * default: No, the first choice, no file, or the initial options. `Messages` reads the log back
 * for one kind.
 */
#include "support/ScriptedInteraction.h"

namespace velkor::testing {

void ScriptedInteraction::Info(const std::string& text) { log.push_back({"info", text}); }
void ScriptedInteraction::Warning(const std::string& text) { log.push_back({"warning", text}); }

bool ScriptedInteraction::AskYesNo(const std::string& text) {
    log.push_back({"question", text});
    // An unscripted question still stays in the log, so a test can spot it.
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<bool> ScriptedInteraction::AskSaveChanges(const std::string& text) {
    // Without scripted save answers, AskYesNo logs the question and pops from `answers` instead.
    if (saveAnswers.empty()) return AskYesNo(text);
    log.push_back({"question", text});
    const auto a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
}

std::optional<size_t> ScriptedInteraction::AskChoice(const std::string& text,
                                                     const std::vector<std::string>& offered) {
    std::string entry = text;
    // The offered answers join the logged text, e.g. "Keep? [a] [b]".
    for (const std::string& o : offered) entry += " [" + o + "]";
    log.push_back({"choice", entry});
    // Nothing offered gives no answer; otherwise the first one, index 0.
    if (choices.empty()) return offered.empty() ? std::nullopt : std::optional<size_t>(0);
    const auto a = choices.front();
    choices.pop_front();
    return a;
}

std::optional<std::string> ScriptedInteraction::ChooseFolder(const std::string& title) {
    log.push_back({"folder", title});
    // The folder, open and save choosers share the one `files` queue, so the order of calls
    // decides which entry each receives.
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::string> ScriptedInteraction::ChooseOpenFile(const std::string& title,
                                                               const std::string&) {
    log.push_back({"open", title});
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::string> ScriptedInteraction::ChooseSaveFile(const std::string& title,
                                                               const std::string&) {
    log.push_back({"save", title});
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::vector<bool>> ScriptedInteraction::ChooseOptions(
    const std::string& title, const std::vector<std::string>&, const std::vector<bool>& initial) {
    log.push_back({"options", title});
    // Unscripted, the options come back exactly as they were given.
    if (options.empty()) return initial;
    auto o = options.front();
    options.pop_front();
    return o;
}

std::vector<std::string> ScriptedInteraction::Messages(const std::string& kind) const {
    std::vector<std::string> out;
    for (const Entry& e : log) {
        if (e.kind == kind) out.push_back(e.text);
    }
    return out;
}

}  // namespace velkor::testing
