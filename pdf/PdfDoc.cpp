#include "pdf/PdfDoc.h"

#include "pdf/PdfArchive.h"
#include "pdf/PdfRegistry.h"
#include "platform/ClassRegistry.h"

TPdfDoc::TPdfDoc() : canvas_(std::make_unique<TPdfCanvas>(this))
{
    // The fonts are created by name; make sure the names are known.
    RegisterPdfClasses();
}

TPdfDoc::~TPdfDoc()
{
    ClearDocument();
}

void TPdfDoc::RequireDocument(const char* message) const
{
    if (!documentOpen_)
        throw EPdfInvalidOperation(message);
}

void TPdfDoc::StartDocument()
{
    ClearDocument();
    xref_ = std::make_unique<TPdfXref>();
    header_ = std::make_unique<TPdfHeader>();
    trailer_ = std::make_unique<TPdfTrailer>(xref_.get());
    xobjects_ = std::make_unique<TPdfArray>(xref_.get());

    auto root = std::make_unique<TPdfCatalog>();
    root_ = root.get();
    wrappers_.push_back(std::move(root));
    MakeCatalog();
    if (useOutlines_)
        MakeOutlineRoot();
    MakeInfo();
    info_->SetCreationDate(Now());
    pagesNode_ = MakePagesNode(nullptr);
    root_->SetPagesNode(pagesNode_);
    documentOpen_ = true;
    if (tagged_)
        structTree_ = std::make_unique<TPdfStructTree>(xref_.get(), *root_->Dictionary());
}

void TPdfDoc::SetTagged(bool value)
{
    tagged_ = value;
    if (tagged_ && documentOpen_ && !structTree_)
        structTree_ = std::make_unique<TPdfStructTree>(xref_.get(), *root_->Dictionary());
}

void TPdfDoc::MakeCatalog()
{
    TPdfDictionary* catalog = xref_->AddObject(std::make_unique<TPdfDictionary>(xref_.get()));
    catalog->Add("Type", std::make_unique<TPdfName>("Catalog"));
    // Adding a plain pointer stores a reference by number. That works only because AddObject ran
    // first; an object still direct would be refused.
    trailer_->Attributes().Add("Root", catalog);
    root_->SetDictionary(catalog);
}

void TPdfDoc::MakeInfo()
{
    TPdfDictionary* dictionary = xref_->AddObject(std::make_unique<TPdfDictionary>(xref_.get()));
    dictionary->Add("Producer", std::make_unique<TPdfText>(kPdfProducer));
    trailer_->Attributes().Add("Info", dictionary);
    auto info = std::make_unique<TPdfInfo>();
    info->SetDictionary(dictionary);
    info_ = info.get();
    wrappers_.push_back(std::move(info));
}

void TPdfDoc::MakeOutlineRoot()
{
    outlineRoot_ = TPdfOutlineRoot::Create(this);
    root_->Dictionary()->Add("Outlines", outlineRoot_->Dictionary());
}

// Without a parent that is itself a pages node, the new node becomes the catalog's page tree root.
TPdfDictionary* TPdfDoc::MakePagesNode(TPdfDictionary* parent)
{
    TPdfDictionary* node = xref_->AddObject(std::make_unique<TPdfDictionary>(xref_.get()));
    node->Add("Type", std::make_unique<TPdfName>("Pages"));
    node->Add("Kids", std::make_unique<TPdfArray>(xref_.get()));
    node->Add("Count", std::make_unique<TPdfNumber>(0));
    if (parent && TypeOf(parent) == "Pages")
        AppendKid(parent, node);
    else
        root_->SetPagesNode(node);
    return node;
}

void TPdfDoc::ClearDocument()
{
    if (!documentOpen_ && !xref_)
        return;
    xobjectsByName_.clear();
    xobjects_.reset();
    structTree_.reset();
    while (!fonts_.empty())
        fonts_.pop_back();
    while (!wrappers_.empty())
        wrappers_.pop_back();
    xref_.reset();
    header_.reset();
    trailer_.reset();
    info_ = nullptr;
    root_ = nullptr;
    pagesNode_ = nullptr;
    outlineRoot_ = nullptr;
    canvas_->Unbind();
    documentOpen_ = false;
}

void TPdfDoc::StartScratchDocument()
{
    StartDocument();
    AddPage();
    canvas_->SetMeasureOnly(true);
}

void TPdfDoc::AddPage()
{
    // ClearDocument nulls this pointer, so the test also covers the case of no open document.
    if (!pagesNode_)
        throw EPdfInvalidOperation("AddPage --current pages null.");
    TPdfXref* xref = xref_.get();
    // Every page has these objects; sized to fit, as a document may have thousands.
    TPdfDictionary* page = xref->AddObject(std::make_unique<TPdfDictionary>(xref));
    // Type, Parent, MediaBox, Resources and Contents. Left to grow by itself, the dictionary would
    // ask for 8 slots at the fifth entry.
    page->Reserve(5);
    // The page can be linked while still empty, because Kids records just its number.
    AppendKid(pagesNode_, page);
    page->Add("Type", std::make_unique<TPdfName>("Page"));
    page->Add("Parent", pagesNode_);
    page->Add("MediaBox", std::make_unique<TPdfArray>(
                              xref, std::initializer_list<std::int32_t>{0, 0, pageWidth_, pageHeight_}));
    auto* resources = page->Add("Resources", std::make_unique<TPdfDictionary>(xref));
    resources->Reserve(3);
    resources->Add("Font", std::make_unique<TPdfDictionary>(xref));
    resources->Add("XObject", std::make_unique<TPdfDictionary>(xref));
    auto* procSet = resources->Add("ProcSet", std::make_unique<TPdfArray>(xref));
    procSet->Reserve(3);
    for (const char* name : {"PDF", "Text", "ImageC"})
        procSet->Add(std::make_unique<TPdfName>(name));
    // PDF requires a stream to be an object of its own, so the contents go into the table and the
    // page refers to them, unlike the resources, which lie inside the page.
    TPdfStream* contents = xref->AddObject(std::make_unique<TPdfStream>(xref));
    page->Add("Contents", contents);
    canvas_->SetPage(page);
}

// Throws before changing anything if the node is null or has no Kids array. The kid must already
// be in the table, and its Parent entry is left to the caller.
void TPdfDoc::AppendKid(TPdfDictionary* node, TPdfDictionary* kid)
{
    TPdfArray* kids = node ? node->FindArray("Kids") : nullptr;
    if (!kids)
        throw EPdfInvalidValue("AppendKid --invalid pages node.");
    kids->Add(kid);
    // Read back from the array after the addition, not incremented, so the number cannot drift
    // from the list.
    const auto count = static_cast<std::int32_t>(kids->Count());
    if (TPdfNumber* number = node->FindNumber("Count"))
        number->SetValue(count);
    else
        node->Add("Count", std::make_unique<TPdfNumber>(count));
}

TPdfDictionary* TPdfDoc::PageResources(TPdfDictionary* page, std::string_view name) const
{
    if (!page)
        return nullptr;
    TPdfDictionary* resources = page->FindDictionary("Resources");
    return resources ? resources->FindDictionary(name) : nullptr;
}

void TPdfDoc::SaveToStream(TPdfByteStream& stream)
{
    RequireDocument("SaveToStream --there is no document to save.");
    canvas_->GetPage();
    GetInfo()->SetModDate(Now());
    root_->WriteOpenAction();
    if (useOutlines_ && outlineRoot_)
        outlineRoot_->Store();
    for (const auto& font : fonts_)
        font->PrepareToSave();
    if (structTree_)
        structTree_->Document();
    if (archival_) {
        std::string identity;
        for (const auto& font : fonts_)
            if (const TPdfName* name = font->Dictionary()->FindName("BaseFont"))
                identity += name->Value();
        if (const TPdfStream* contents = canvas_->Contents())
            identity += contents->Data().Bytes();
        AddArchivalParts(xref_.get(), *info_->Dictionary(), *root_->Dictionary(), trailer_->Attributes(),
                         identity, structTree_ ? paLevelA : paLevelB);
    }

    stream.Seek(0);
    TPdfWriteStream out(stream);
    if (archival_)
        out.Write(kArchivalHeader);
    else
        header_->WriteTo(out);
    const std::int32_t count = xref_->Count();
    for (std::int32_t number = 1; number < count; ++number) {
        TPdfXrefEntry& entry = xref_->Entry(number);
        entry.SetByteOffset(out.Position());
        entry.Value()->WriteDefinition(out);
    }
    trailer_->SetXrefAddress(out.Position());
    xref_->WriteTo(out);
    trailer_->Attributes().FindNumber("Size")->SetValue(count);
    trailer_->WriteTo(out);
    out.Flush();
}

TPdfInfo* TPdfDoc::GetInfo()
{
    RequireDocument("GetInfo --this method can not use this state..");
    if (!info_)
        MakeInfo();
    return info_;
}

TPdfCatalog* TPdfDoc::GetRoot()
{
    RequireDocument("GetRoot --this method can not use this state..");
    return root_;
}

TPdfCanvas* TPdfDoc::GetCanvas()
{
    RequireDocument("GetCanvas --Document is null");
    return canvas_.get();
}

TPdfOutlineRoot* TPdfDoc::GetOutlineRoot()
{
    RequireDocument("GetOutlineRoot --document is null..");
    if (!useOutlines_ || !outlineRoot_)
        throw EPdfInvalidOperation("GetOutlineRoot --not use outline mode..");
    return outlineRoot_;
}

TPdfFont* TPdfDoc::GetFont(const std::string& name)
{
    RequireDocument("GetFont --document is null.");
    // Fonts are matched by registration name alone, so one created before the archival setting
    // changed is still returned afterwards.
    for (const auto& font : fonts_)
        if (font->Name() == name)
            return font.get();
    return CreateFont(name);
}

TPdfFont* TPdfDoc::CreateFont(const std::string& name)
{
    RequireDocument("CreateFont --document is null.");
    // Only the class looked up depends on the archival setting; the font itself is created under
    // the name the caller gave.
    std::unique_ptr<TPersistent> made = ClassRegistry::Create(archival_ ? ArchivalFontClass(name) : name);
    // An image creator's name is no font name either.
    if (!dynamic_cast<TPdfFont*>(made.get()))
        throw EClassNotFound::ForName(name);
    std::unique_ptr<TPdfFont> font(static_cast<TPdfFont*>(made.release()));
    font->Create(xref_.get(), name);
    // The count is read before the font joins the list, so the first is F0 and the third F2. Fonts
    // leave the list only in ClearDocument, which keeps these names unique within a document.
    font->Dictionary()->Add("Name", std::make_unique<TPdfName>("F" + std::to_string(fonts_.size())));
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

TPdfXObject* TPdfDoc::FindXObject(std::string_view name) const
{
    const auto found = xobjectsByName_.find(name);
    return found == xobjectsByName_.end() ? nullptr : found->second;
}

namespace {
void CheckXObject(const TPdfXObject* object)
{
    if (!object)
        throw EPdfInvalidValue("RegisterXObject --AObject is null");
    if (TypeOf(&object->Attributes()) != "XObject")
        throw EPdfInvalidValue("RegisterXObject --not XObject");
}
}  // namespace

void TPdfDoc::RegisterXObject(TPdfXObject* object, const std::string& name)
{
    CheckXObject(object);
    RequireDocument("RegisterXObject --document is null.");
    // The kind shows that the object is in some table; the lookup by number shows that it is in
    // this one.
    if (object->ObjectKind() != okIndirect || xref_->ObjectByNumber(object->ObjectNumber()) != object)
        throw EPdfInvalidValue("RegisterXObject --AObject is not registered");
    // An object that already has a name keeps it, and the new name is not entered in the map.
    if (object->Attributes().Find("Name"))
        return;
    if (TPdfXObject* other = FindXObject(name); other && other != object)
        throw EPdfInvalidValue(FormatMessage("RegisterXObject --dupulicate name: %s", name));
    xobjects_->Add(object);
    object->Attributes().Add("Name", std::make_unique<TPdfName>(name));
    xobjectsByName_.emplace(name, object);
}

TPdfXObject* TPdfDoc::RegisterXObject(std::unique_ptr<TPdfXObject> object, const std::string& name)
{
    CheckXObject(object.get());
    RequireDocument("RegisterXObject --document is null.");
    TPdfXObject* registered = xref_->AddObject(std::move(object));
    RegisterXObject(registered, name);
    return registered;
}

TPdfImage* TPdfDoc::AddImage(const std::string& name, std::unique_ptr<TPdfImage> image)
{
    RequireDocument("AddImage --document is null.");
    // Checked before the table takes the image, because a duplicate found later by RegisterXObject
    // would leave it there.
    if (FindXObject(name))
        throw Exception(FormatMessage("AddImage --the image named %s is already exists..", name));
    if (!image || TypeOf(&image->Attributes()) != "XObject" || !image->Attributes().FindName("Subtype") ||
        image->Attributes().FindName("Subtype")->Value() != "Image")
        throw Exception("AddImage --the image is not valid TPdfImage..");
    TPdfImage* registered = xref_->AddObject(std::move(image));
    RegisterXObject(registered, name);
    return registered;
}

// The wrapper lives until ClearDocument, so the document's parts may keep plain pointers to it
// until then.
void TPdfDoc::AppendWrapper(std::unique_ptr<TPdfDictionaryWrapper> wrapper)
{
    wrappers_.push_back(std::move(wrapper));
}
