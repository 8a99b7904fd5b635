#pragma once

class QCoreApplication;

// The toolkit's own texts (file dialogs, standard buttons) in German, like the rest of the
// program; nothing changes when the translations are not installed.
void UseGermanTexts(QCoreApplication& application);
