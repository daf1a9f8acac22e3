// The options of one run of the program.
//
// Sound effects are the one option kept between runs (stored as "Op3"); the notes
// caption, the date on printed output and showing the grid's output after each run
// live only for the run and start switched on. The main window and the grid window
// share one RunOptions object, so a check mark set in one menu holds in the other.
#pragma once

namespace tarvelin {

struct RunOptions {
  bool soundEffects = true;
  bool notesCaption = true;
  bool datePrint = true;
  bool showOutput = true;
};

}  // namespace tarvelin
