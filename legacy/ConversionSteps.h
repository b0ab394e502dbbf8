#pragma once
// The steps of a book conversion. Each step either succeeds or shows the
// conversion's prompt (Abort, Retry, Ignore; Retry preselected): Retry runs
// the failed step again, Ignore goes on without what it would have written,
// Abort ends the conversion (ConversionAborted is thrown to its caller).
// A step on the book runs inside a savepoint, so a failed or repeated step
// leaves no half of itself behind. No prompt comes up while the book is held:
// the failed step is taken back and the transaction the steps run in is ended
// (keeping the whole steps before it) first; Retry and Ignore go on in a new
// one.
#include <functional>
#include <string>
#include <string_view>

class BookDatabase;

struct ConversionAborted {};

class ConversionSteps {
public:
    // Called in every step (before its work; in a step on the book, after its
    // work inside the savepoint): lets the window repaint and lets tests
    // inject a failure at a stage by throwing.
    std::function<void(std::string_view stage)> atStep;
    // Called before a prompt is shown.
    std::function<void()> beforePrompt;
    // Called before a prompt, once the failed step is taken back: ends the
    // transaction the steps run in, if one is open, keeping what it holds.
    // A throw from it ends the conversion with that failure.
    std::function<void()> releaseBook;
    // Called after a prompt answered Retry or Ignore: the steps that follow
    // run in a new transaction if releaseBook ended one.
    std::function<void()> holdBookAgain;

    // True when the step succeeded, false when the user chose Ignore.
    bool Run(std::string_view stage, const std::function<void()>& step);
    bool RunInSavepoint(BookDatabase& db, std::string_view stage, const std::function<void()>& step);

    // The prompt's text for a failure.
    static std::string PromptText(const std::string& reason);

private:
    bool Repeat(const std::function<void()>& attempt);
};
