// TDocumentCounts: the word and character counts of a document and of its selection.
#pragma once

#include <QtGlobal>

// A word is a run of letters, digits and combining marks of any script, an apostrophe between
// two of them included ("don't" is one word; a run of Chinese characters without spaces is one);
// blocks, line breaks and pictures end a word, inline elements do not ("<b>wo</b>rd" is one).
// A character is any character other than white space; one outside the basic plane (an emoji)
// counts once, a combining mark as one of its own. Scripts, styles and templates hold no text;
// text that the document's styles hide counts.
struct TDocumentCounts
{
    qint64 Words = 0;      // of the whole document
    qint64 Characters = 0; // of the whole document
    // Of the selection alone: 0 for a caret.
    qint64 SelectionWords = 0;
    qint64 SelectionCharacters = 0;

    // Whether all four counts are the same.
    friend bool operator==(const TDocumentCounts &A, const TDocumentCounts &B)
    {
        return A.Words == B.Words && A.Characters == B.Characters && A.SelectionWords == B.SelectionWords
            && A.SelectionCharacters == B.SelectionCharacters;
    }
    // Whether any count differs.
    friend bool operator!=(const TDocumentCounts &A, const TDocumentCounts &B) { return !(A == B); }
};
