// The document editor component THtmlEdit as the benchmark measures it.
#include "bench/HtmlEditSubject.h"

#include "htmledit/HtmlEdit.h"

THtmlEditSubject::THtmlEditSubject()
{
    FHtmlEdit = new THtmlEdit(Window());
    Show(FHtmlEdit, FHtmlEdit);
}

void THtmlEditSubject::LoadFromStream(QIODevice *AStream)
{
    FHtmlEdit->LoadFromStream(AStream);
}

void THtmlEditSubject::SaveToStream(QIODevice *AStream)
{
    FHtmlEdit->SaveToStream(AStream);
}
