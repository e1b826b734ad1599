/*
 * Prints the command's messages on the error stream it was given and answers each question from
 * its fixed yes/no flag and any preset boxes, so a run never waits for input.
 */
#include "CliInteraction.h"

#include <ostream>

namespace velkor::cli {

void CliInteraction::Info(const std::string& text) { err_ << text << '\n'; }

void CliInteraction::Warning(const std::string& text) { err_ << "警告: " << text << '\n'; }

bool CliInteraction::AskYesNo(const std::string& text) {
    // The question is echoed with the answer it gets, so the log shows what was decided.
    err_ << text << (answerYes_ ? " [是]" : " [否]") << '\n';
    return answerYes_;
}

std::optional<std::vector<bool>> CliInteraction::ChooseOptions(const std::string& title,
                                                               const std::vector<std::string>&,
                                                               const std::vector<bool>& initial) {
    err_ << title << '\n';
    // With No the choice counts as cancelled; otherwise preset boxes win over the initial ones.
    if (!answerYes_) return std::nullopt;
    return preset_ ? *preset_ : initial;
}

}  // namespace velkor::cli
