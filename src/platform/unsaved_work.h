#pragma once

// A window that can hold work the user has neither saved nor sent. Whoever is about to close it
// (the window itself, or the program as it ends) asks it first.
class UnsavedWork {
  public:
    virtual ~UnsavedWork() = default;

    // Asks the window's own save question when it holds unsaved work: Yes saves, No discards.
    // False when the user cancelled or the save did not happen; the window must then stay.
    virtual bool mayClose() = 0;
};
