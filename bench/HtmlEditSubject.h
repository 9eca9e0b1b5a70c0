// THtmlEditSubject: the document editor component THtmlEdit as the benchmark measures it.
#pragma once

#include "bench/WindowSubject.h"

class QIODevice;
class THtmlEdit;

// One THtmlEdit in a visible window; its constructor gives it its editable blank document.
class THtmlEditSubject : public TWindowSubject
{
public:
    THtmlEditSubject();

    void LoadFromStream(QIODevice *AStream);
    void SaveToStream(QIODevice *AStream);

private:
    THtmlEdit *FHtmlEdit = nullptr;
};
