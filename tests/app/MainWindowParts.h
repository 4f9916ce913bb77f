#pragma once
// The main window's components as the tests reach them: by object name, as
// children of the window, never through members of the window class.

#include <QLabel>
#include <QWidget>
#include <QtTest>

#include "app/widgets/Chart.h"
#include "app/widgets/ChartPanel.h"
#include "app/widgets/DropDownList.h"
#include "app/widgets/FlatEdit.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/Image.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/MaskDateEdit.h"
#include "app/widgets/StatusLine.h"

// The child of that name; the test program stops when there is none.
template <class Part>
Part* WindowPart(const QWidget* window, const char* name)
{
    Part* part = window->findChild<Part*>(QLatin1String(name));
    if (!part)
        qFatal("the window has no component %s", name);
    return part;
}

#define VALORIX_WINDOW_PART(Type, Name)         \
    inline Type* Name(const QWidget* window)    \
    {                                           \
        return WindowPart<Type>(window, #Name); \
    }

VALORIX_WINDOW_PART(TFlatEdit, EditNOM)
VALORIX_WINDOW_PART(TFlatEdit, EditPRENOM)
VALORIX_WINDOW_PART(TMaskDateEdit, EditNAISSANCE)
VALORIX_WINDOW_PART(TMaskDateEdit, EditEXAMEN)
VALORIX_WINDOW_PART(TDropDownList, EditSEXE)
VALORIX_WINDOW_PART(TDropDownList, EditRISQUE)
VALORIX_WINDOW_PART(TFloatSpinEdit, EditCT)
VALORIX_WINDOW_PART(TFloatSpinEdit, EditHDL)
VALORIX_WINDOW_PART(TFloatSpinEdit, EditTG)
VALORIX_WINDOW_PART(TFloatSpinEdit, EditAPOB)
VALORIX_WINDOW_PART(TFlatEdit, EditVLDL)
VALORIX_WINDOW_PART(TFlatEdit, EditLDL)
VALORIX_WINDOW_PART(TFlatEdit, EditPLAN)
VALORIX_WINDOW_PART(TChartPanel, ChartPanel1)
VALORIX_WINDOW_PART(TChart, Chart1)
VALORIX_WINDOW_PART(TImage, Image33)
VALORIX_WINDOW_PART(TImage, Image1)
VALORIX_WINDOW_PART(TImage, Image11)
VALORIX_WINDOW_PART(TImage, Image12)
VALORIX_WINDOW_PART(TImage, Image10)
VALORIX_WINDOW_PART(TImage, Image5)
VALORIX_WINDOW_PART(TImage, ImageQuitter)
VALORIX_WINDOW_PART(QLabel, LabelCredit)
VALORIX_WINDOW_PART(TLinkLabel, LinkMail)
VALORIX_WINDOW_PART(TStatusLine, StatusLine1)

#undef VALORIX_WINDOW_PART
