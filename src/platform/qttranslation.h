#pragma once

namespace forms {

// Installs Qt's own Italian texts for its standard buttons ("Sì", "No",
// "Annulla") in every box and dialog. Needs the application object. Without
// the translation file the buttons stay in English and the program runs on;
// returns whether it was found.
bool installQtTranslation();

}  // namespace forms
