// The activity statement as a PDF sets it (platform/print_style.h): the
// letterhead and headings in proportional type, the table in a ruled box
// with its heading shaded and its amounts on their columns' right edges,
// the totals closing the table, the amount due boxed, the aging line as a
// small ruled table, and the remittance stub below a dashed cut line. The
// places are the text statement's (reports/activity_statement_report.cc),
// so the PDF holds the same figures where the text has them.
#pragma once

#include "platform/print_style.h"

namespace tolva::activity_pdf {

using enum StyleAlign;
using enum StyleFace;

// The sections' places in the statement's body.
enum Place : int { kHeadingAt, kRowAt, kContinuedAt, kBlankAt, kClosingAt, kNoteAt, kStubAt };

// A line's height (unscaled points): a shading as thick as the line.
constexpr double kLineWeight = 12;

// The table's columns: DATE, REF, DESCRIPTION, CHARGES, PAYMENTS, BALANCE.
inline constexpr double kTableEdges[] = {1, 10.5, 19.5, 44.5, 56.5, 68.5, 80.5};
inline constexpr double kDueEdges[] = {19.5, 80.5};
// CURRENT, 31-60, 61-90, OVER 90, TOTAL.
inline constexpr double kAgingEdges[] = {2, 15, 28, 41, 54, 67};
inline constexpr double kEnclosedEdges[] = {66.5, 80.5};
enum Box : int { kTable, kDue, kAging, kEnclosed };
inline constexpr StyledBox kBoxes[] = {
    {.edges = kTableEdges},
    {.edges = kDueEdges},
    {.edges = kAgingEdges},
    {.edges = kEnclosedEdges},
};

inline constexpr StyledCell kHeadingCells[] = {
    {.line = 2, .col = 20, .width = 40, .align = kCenter, .face = kBold, .size = 14},
    {.line = 3, .col = 20, .width = 40, .align = kCenter},
    {.line = 4, .col = 20, .width = 40, .align = kCenter},
    {.line = 5, .col = 30, .width = 20, .align = kCenter},
    {.line = 7, .col = 25, .width = 30, .align = kCenter, .face = kBold, .size = 13},
    {.line = 7, .col = 69, .width = 11, .align = kRight, .size = 8.5},
    {.line = 9, .col = 5, .width = 7, .size = 8.5},
    {.line = 9, .col = 13, .width = 5, .face = kBold},
    {.line = 9, .col = 50, .width = 14, .size = 8.5},
    {.line = 9, .col = 72, .width = 8, .align = kRight},
    {.line = 10, .col = 5, .width = 25, .face = kBold},
    {.line = 10, .col = 50, .width = 6, .size = 8.5},
    {.line = 10, .col = 61, .width = 19, .align = kRight},
    {.line = 11, .col = 5, .width = 25},
    {.line = 12, .col = 5, .width = 35},
    // The column headings, in the middle of their shaded band.
    {.line = 15, .col = 2, .width = 8, .face = kBold, .size = 8.5, .drop = 0.45},
    {.line = 15, .col = 11, .width = 8, .face = kBold, .size = 8.5, .drop = 0.45},
    {.line = 15, .col = 20, .width = 24, .face = kBold, .size = 8.5, .drop = 0.45},
    {.line = 15, .col = 45, .width = 11, .align = kRight, .face = kBold, .size = 8.5, .drop = 0.45},
    {.line = 15, .col = 57, .width = 11, .align = kRight, .face = kBold, .size = 8.5, .drop = 0.45},
    {.line = 15, .col = 69, .width = 11, .align = kRight, .face = kBold, .size = 8.5, .drop = 0.45},
};
inline constexpr StyledRule kHeadingRules[] = {
    {.line = 15, .from = 1, .to = 80.5, .at = 0.5, .weight = kLineWeight, .gray = 0.86},
    {.line = 16, .from = 1, .to = 80.5, .at = 0.5, .weight = kLineWeight, .gray = 0.86},
    {.line = 16, .from = 1, .to = 80.5, .at = 1, .weight = 0.8},
};

inline constexpr StyledCell kRowCells[] = {
    {.col = 2, .width = 8},
    {.col = 11, .width = 8},
    {.col = 20, .width = 24},
    {.col = 45, .width = 11, .align = kRight},
    {.col = 57, .width = 11, .align = kRight},
    {.col = 69, .width = 11, .align = kRight},
};

inline constexpr StyledCell kContinuedCells[] = {
    {.col = 71, .width = 9, .align = kRight, .face = kBold},
};

inline constexpr StyledCell kNoteCells[] = {
    {.col = 2, .width = 78, .size = 8.5},
};

// The closing block: its rule's line takes the totals, inside the table;
// the amount due in its box; the aging table.
inline constexpr StyledCell kClosingCells[] = {
    {.line = 2, .col = 20, .width = 24, .face = kBold, .drop = -1},
    {.line = 2, .col = 45, .width = 11, .align = kRight, .face = kBold, .drop = -1},
    {.line = 2, .col = 57, .width = 11, .align = kRight, .face = kBold, .drop = -1},
    {.line = 4, .col = 20, .width = 27, .face = kBold, .size = 10},
    {.line = 4, .col = 69, .width = 11, .align = kRight, .face = kBold, .size = 10},
    {.line = 6, .col = 2, .width = 13, .align = kCenter, .face = kBold, .size = 8},
    {.line = 6, .col = 15, .width = 13, .align = kCenter, .face = kBold, .size = 8},
    {.line = 6, .col = 28, .width = 13, .align = kCenter, .face = kBold, .size = 8},
    {.line = 6, .col = 41, .width = 13, .align = kCenter, .face = kBold, .size = 8},
    {.line = 6, .col = 54, .width = 13, .align = kCenter, .face = kBold, .size = 8},
    {.line = 7, .col = 2, .width = 13, .align = kRight},
    {.line = 7, .col = 15, .width = 13, .align = kRight},
    {.line = 7, .col = 28, .width = 13, .align = kRight},
    {.line = 7, .col = 41, .width = 13, .align = kRight},
    {.line = 7, .col = 54, .width = 13, .align = kRight},
};
inline constexpr StyledRule kClosingRules[] = {
    {.line = 1, .from = 1, .to = 80.5, .at = 0, .weight = 0.8},
    {.line = 4, .from = 19.5, .to = 80.5, .at = 0.5, .weight = kLineWeight, .gray = 0.93},
    {.line = 6, .from = 2, .to = 67, .at = 0.5, .weight = kLineWeight, .gray = 0.86},
    {.line = 6, .from = 2, .to = 67, .at = 1, .weight = 0.4},
};

// The stub: the cut line, the company and the account, what is due, and a
// box to write the amount enclosed in.
inline constexpr StyledCell kStubCells[] = {
    {.line = 2, .col = 19, .width = 45, .align = kCenter, .size = 7},
    {.line = 4, .col = 5, .width = 40, .face = kBold, .size = 10},
    {.line = 4, .col = 50, .width = 7, .size = 8.5},
    {.line = 4, .col = 75, .width = 5, .align = kRight, .face = kBold},
    {.line = 5, .col = 5, .width = 40},
    {.line = 5, .col = 50, .width = 14, .size = 8.5},
    {.line = 5, .col = 72, .width = 8, .align = kRight},
    {.line = 6, .col = 5, .width = 40},
    {.line = 6, .col = 50, .width = 30, .align = kApart, .face = kBold},
    {.line = 8, .col = 5, .width = 25, .face = kBold},
    {.line = 8, .col = 50, .width = 15, .size = 8.5},
};
inline constexpr StyledRule kStubRules[] = {
    {.line = 2, .from = 1, .to = 27, .at = 0.5, .weight = 0.6, .dashed = true},
    {.line = 2, .from = 56, .to = 80.5, .at = 0.5, .weight = 0.6, .dashed = true},
};

inline constexpr BoxedLines kHeadingBoxed[] = {{.box = kTable, .first = 15, .last = 16}};
inline constexpr BoxedLines kRowBoxed[] = {{.box = kTable}};
inline constexpr BoxedLines kClosingBoxed[] = {
    {.box = kTable, .first = 1, .last = 1},
    {.box = kDue, .first = 4, .last = 4},
    {.box = kAging, .first = 6, .last = 7},
};
inline constexpr BoxedLines kStubBoxed[] = {{.box = kEnclosed, .first = 8, .last = 8}};

inline constexpr StyledSection kSections[] = {
    {.section = kHeadingAt, .cells = kHeadingCells, .rules = kHeadingRules, .boxed = kHeadingBoxed},
    {.section = kRowAt, .cells = kRowCells, .boxed = kRowBoxed},
    {.section = kContinuedAt, .cells = kContinuedCells},
    {.section = kClosingAt, .cells = kClosingCells, .rules = kClosingRules, .boxed = kClosingBoxed},
    {.section = kNoteAt, .cells = kNoteCells},
    {.section = kStubAt, .cells = kStubCells, .rules = kStubRules, .boxed = kStubBoxed},
};

inline constexpr PrintStyle kStyle{.sections = kSections, .boxes = kBoxes};

}  // namespace tolva::activity_pdf
