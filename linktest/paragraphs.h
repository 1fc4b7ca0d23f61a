#ifndef PARAGRAPHS_H
#define PARAGRAPHS_H

#include <QString>

class QTextEdit;

// The receive views take a paragraph per frame, and under full load that is hundreds a second.
// Each QTextEdit::append lays out, resizes the scroll range and repaints the view with what lies
// under its scroll bar, all on its own; one by one this was most of the window's CPU. So a
// paragraph that arrives while the view is quiet is appended at once, and the ones that follow
// within ParagraphBatchMs of the last append wait and go in together, in one edit block: a busy
// view is brought up to date ten times a second. The text that ends up in the view is the same.
constexpr int ParagraphBatchMs = 100;

void appendParagraph(QTextEdit *view, const QString &text);

// Appends at once what is waiting; for callers that read the view right after a frame.
void flushParagraphs(QTextEdit *view);

// Empties the view, together with the paragraphs still waiting for it.
void clearParagraphs(QTextEdit *view);

#endif
