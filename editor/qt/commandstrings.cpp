/*
 * Answers a command id with its German status-bar prompt and tooltip. Ids in the library range are
 * tried first against the library catalog, whose titles supply the text; all remaining ids, and
 * library ids without a catalog entry, go to a fixed hash table. A new library kind therefore
 * needs no entry here, while a new command outside that range does.
 */
#include "editor/qt/commandstrings.h"

#include <QHash>

#include "library/librarycatalog.h"
#include "model/commandids.h"

namespace {

// Each entry gives the prompt first and the tooltip second, following the field order of
// CCommandStrings. Every entry has a prompt, but some have an empty tooltip, so an empty prompt
// marks an id without an entry and an empty tooltip alone does not. The narrow literals are read
// as UTF-8 when they become QStrings, so the source must stay in that encoding for the umlauts to
// come out right.
const QHash<unsigned, CCommandStrings>& Table() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. If an id were listed twice, the later entry would silently win.
    static const QHash<unsigned, CCommandStrings> table = {
        // The framework's standard commands.
        {ID_FILE_NEW, {"Erstellt ein neues Dokument.", "Neu"}},
        {ID_FILE_OPEN, {"Öffnet ein vorhandenes Dokument.", "Öffnen"}},
        {ID_FILE_SAVE, {"Speichert das aktive Dokument.", "Speichern"}},
        {ID_FILE_SAVE_AS, {"Speichert das aktive Dokument unter neuem Namen.", "Speichern unter"}},
        {ID_FILE_MRU_FILE1, {"Öffnet dieses Dokument.", ""}},
        {ID_APP_EXIT,
         {"Beendet die Anwendung; fordert zum Speichern der Dokumente auf.", "Beenden"}},
        {ID_APP_ABOUT, {"Zeigt Programminformationen, Versionsnummer und Copyright an.", "Info"}},
        {ID_EDIT_CUT,
         {"Entfernt die Markierung und kopiert sie in die Zwischenablage.", "Ausschneiden"}},
        {ID_EDIT_COPY,
         {"Kopiert die Markierung und legt sie in der Zwischenablage ab.", "Kopieren"}},
        {ID_EDIT_PASTE, {"Fügt den Inhalt der Zwischenablage ein.", "Einfügen"}},
        {ID_VIEW_TOOLBAR, {"Blendet die Symbolleiste ein oder aus.", "Symbolleiste ein/aus"}},
        {ID_VIEW_STATUS_BAR, {"Blendet die Statusleiste ein oder aus.", "Statusleiste ein/aus"}},
        {ID_VIEW_TIMELINE, {"Blendet das Zeitdiagramm ein oder aus.", "Zeitdiagramm"}},
        {ID_TIMELINE_SHOW,
         {"Zeigt die markierten Bauteile als Zeilen im Zeitdiagramm.", "Im Zeitdiagramm zeigen"}},
        {ID_TIMELINE_HIDE,
         {"Nimmt die markierten Bauteile aus dem Zeitdiagramm.", "Aus dem Zeitdiagramm entfernen"}},
        {ID_TIMELINE_EXPORT,
         {"Schreibt das Zeitdiagramm als VCD, SVG oder PNG.", "Zeitdiagramm exportieren"}},
        // The editor's own commands.
        {ID_INSERT_AND, {"And", "And"}},
        {ID_UNDO, {"letzte Aktion rückgängig machen", "rückgängig"}},
        {ID_REDO, {"Aktion wiederholen", "wiederholen"}},
        {ID_INSERT_OR, {"Or", "Or"}},
        {ID_INSERT_XOR, {"Xor", "Xor"}},
        {ID_INSERT_LED, {"LED einfügen", "LED"}},
        {ID_VIEW_GRID, {"Gitternetz ein/aus", "Gitternetz ein/aus"}},
        {ID_INSERT_NOT, {"Not", "Not"}},
        {ID_TOOL_DELETE, {"Element löschen", "löschen"}},
        {ID_TOOL_WIRE, {"Leitungen ziehen", "Leitungen ziehen"}},
        {ID_INSERT_SEVEN_SEGMENT, {"Siebensegmentanzeige einfügen", "Siebensegmentanzeige"}},
        {ID_INSERT_SWITCH, {"Schalter einfügen", "Schalter"}},
        {ID_INSERT_NUMBER_DISPLAY, {"Zahlanzeige einfügen", "Zahlanzeige"}},
        {ID_SIMULATE, {"Schaltung simulieren", "simulieren"}},
        {ID_INSERT_INPUT_PIN, {"Eingangspin einfügen", "Pin"}},
        {ID_INSERT_OUTPUT_PIN, {"Ausgangspin einfügen", "Pin"}},
        {ID_INSERT_LABEL, {"Beschriften", "Beschriften"}},
        {ID_IC_PACK, {"Verpackt den aktuellen IC.", "IC verpacken"}},
        {ID_INSERT_CLOCK, {"Taktgeber einfügen.", "Taktgeber"}},
        {ID_IC_LEAVE, {"Eine IC-Ebene nach oben gehen", "IC verlassen"}},
        {ID_SELECT_ALL, {"Markiert das gesamte Dokument.", "Alles markieren"}},
        {ID_IC_INSERT, {"Einen IC einfügen.", "IC einfügen"}},
        {ID_IC_SAVE, {"Den ausgewählten IC speichern.", "IC speichern"}},
        {ID_HTML_HELP, {"Öffnet die HTML Hilfe", ""}},
        {ID_VIEW_COMPONENT_BAR, {"Blendet die Bauteilsymbolleiste ein/aus.", ""}},
        {ID_VIEW_COMPLEX_BAR, {"Zeigt oder versteckt die Menüleiste \"Komplexe Bauteile\".", ""}},
        {ID_VIEW_LIBRARY_BAR, {"Zeigt oder versteckt die Symbolleiste \"Bibliothek\".", ""}},
        {ID_TOOL_PAN, {"Arbeitsbereich verschieben.", "Arbeitsbereich verschieben"}},
        {ID_INSERT_SHIFT_REGISTER, {"Ein Schieberegister einfügen.", "Schieberegister"}},
        {ID_TOOL_ROTATE, {"Das Bauteil nach rechts drehen.", "Bauteil drehen"}},
        {ID_INSERT_RS_FLIPFLOP, {"Ein RS-Flipflop einfügen.", "RS-Flipflop"}},
        {ID_INSERT_RAM, {"RAM-Baustein einfügen", "RAM"}},
        {ID_INSERT_TRISTATE, {"Tristate-Gatter einfügen", "Tristate-Gatter"}},
        {ID_TOOL_NEGATION, {"Negationspunkt setzen.", "Negatorpunkt"}},
        {ID_TEST_CIRCUIT, {"Prüft die Schaltung gegen eine Testtabelle.", ""}},
        {ID_MAKE_TEST_TABLE, {"Schreibt die Wahrheitstabelle der Schaltung als Testtabelle.", ""}},
        {ID_ANALYZE_CIRCUIT,
         {"Zeigt Wahrheitstabelle, minimale Ausdrücke, KV-Diagramm und Lösungsweg der Schaltung.",
          ""}},
        {ID_IC_LABEL, {"IC beschriften.", "IC beschriften"}},
        {ID_INSERT_MUX, {"Multiplexer einfügen.", "Multiplexer"}},
        {ID_INSERT_SPLITTER,
         {"Verteiler einfügen: teilt einen Bus in Bits und Bitgruppen oder fasst sie zusammen.",
          "Verteiler"}},
        {ID_INSERT_TUNNEL, {"Tunnel einfügen: verbindet alle Tunnel gleichen Namens.", "Tunnel"}},
        {ID_INSERT_CONSTANT, {"Konstante einfügen.", "Konstante"}},
        {ID_VIEW_ZOOM_IN, {"Vergrößert die Ansicht um eine Stufe.", "Vergrößern"}},
        {ID_VIEW_ZOOM_OUT, {"Verkleinert die Ansicht um eine Stufe.", "Verkleinern"}},
        {ID_VIEW_ZOOM_ORIGINAL, {"Zeigt die Schaltung in Originalgröße.", "Originalgröße"}},
        {ID_VIEW_ZOOM_FIT, {"Zeigt die ganze Schaltung im Fenster.", "Ganze Schaltung"}},
    };
    return table;
}

}  // namespace

// Returns the strings by value; the caller may keep or change its copy without touching the table.
CCommandStrings GetCommandStrings(unsigned id) {
    // The library's kinds speak for themselves: whatever kind the catalog has, its title.
    if (id >= ID_INSERT_LIBRARY_FIRST && id <= ID_INSERT_LIBRARY_LAST) {
        // The kind number is the distance from the first library id, so that first id itself
        // stands for kind 0. The range test comes before the subtraction because the ids are
        // unsigned and a smaller one would wrap round to a huge number. A null result is no error:
        // control falls through to the table lookup.
        if (const CLibraryKindInfo* info =
                FindLibraryKind(static_cast<int>(id - ID_INSERT_LIBRARY_FIRST))) {
            // The catalog's title is UTF-8, unlike the model's Windows-1252 strings, so FromAnsi
            // would be the wrong conversion here.
            const QString title = QString::fromUtf8(info->title);
            // A kind titled "Zähler" would get the prompt "Zähler einfügen." and the tooltip
            // "Zähler".
            return {title + QStringLiteral(" einfügen."), title};
        }
    }
    // value() builds a default entry for an unknown id, which gives two empty strings, and does
    // not add it to the table.
    return Table().value(id);
}
