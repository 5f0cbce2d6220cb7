#pragma once
// What an output road asks of the layout stages. Each road of the driver
// (Convert/Roads/) fills one for its job; the engine hands it to the stages,
// which read it and never ask which writer they serve.

// How the words of a page are grouped once the graphics are clean. A
// recognised page takes the recognition variant of the same grouping.
enum class ELayoutGrouping {
    kNone,        // the captured lines stay as they are
    kLines,       // lines and blocks (WordFilter)
    kParagraphs,  // lines and blocks, then paragraphs with their formats
    kSlides,      // the grouping of slides and sheets (PptFilter)
};

struct CLayoutOptions {
    // Ruby stays a reading of its own beside its base text; else the base
    // text is followed by the reading in parentheses, for formats without
    // ruby.
    bool rubyApart = false;
    // Text hidden under fills painted after it stands behind them, where the
    // writer places text boxes behind the shapes.
    bool coveredTextBehind = false;
    // Text-line attributes, the tables and the clean-up of table graphics.
    bool textLines = false;
    // A diagram's labels leave the flow for text boxes in their shapes, for
    // the formats that place text boxes over their drawings.
    bool labelsInShapes = false;
    // Whether tables are built from the page's rules or the user's grids.
    // The text-box layout places every captured line on its own and has no
    // stage that would move a table into the text: a table built there
    // would take its words away from the page and never be written.
    bool buildsTables = false;
    // Without a table stage: the cells of the page's ruled tables are
    // recorded on the page, for the sheets whose cells are rebuilt from
    // where the text stands.
    bool ruledCells = false;
    ELayoutGrouping grouping = ELayoutGrouping::kNone;
    // With kParagraphs: whether the line compression may scale a line's
    // letters to keep it on one line.
    bool compressLines = false;
    // With kParagraphs: square marks at line ends become characters, and
    // rules above paragraphs their top borders.
    bool endMarks = false;
    bool ruleBorders = false;
    // Raised and lowered words, for the formats that write styled runs.
    bool raisedWords = false;
};
