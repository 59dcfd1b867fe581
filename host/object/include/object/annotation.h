// The object toolkit's annotations: the notes of parts and assemblies, a drawing's
// detail notes with the styles of their texts, its detail symbol instances with their
// definitions, and the associativity of a dimension shown in a drawing. Thin views over
// the model's content: every call looks its entry up again and throws a new
// xthrowable* when the entry or its model is gone; the casts throw xthrowable by value.
//
// pfcModel::ListItems lists them by their codes (object/model.h): pfcITEM_NOTE the content "notes"
// of a part or assembly, pfcITEM_DTL_NOTE the content "notes" of a drawing (a drawing's
// notes are its detail notes, listed once), pfcITEM_DTL_SYM_INSTANCE a drawing's
// "symbols". Any other pairing of model and code lists nothing.
#pragma once

#include <memory>
#include <vector>

#include "object/model.h"
#include "object/pfc.h"

class pfcModel2D;

// A note of a part or assembly.
class pfcNote : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  // The note's lines in order, the texts of each line joined.
  xstringsequence GetLines() const;
  // The item taken as a note. Throws xthrowable by value when it is none.
  static std::shared_ptr<pfcNote> cast(const pfcModelItem_ptr& item);
};
using pfcNote_ptr = std::shared_ptr<pfcNote>;

typedef enum {
  pfcDISPMODE_NUMERIC = 0,
  pfcDISPMODE_SYMBOLIC = 1,
} pfcDisplayMode;

// One text of a detail note's line: its text and style. A text written as a plain
// string in the file has the defaults.
class pfcDetailText {
 public:
  pfcDetailText(std::u16string text, double height, std::u16string font, bool underlined, double slant,
                double thickness, double width)
      : text_(std::move(text)), height_(height), font_(std::move(font)), underlined_(underlined),
        slant_(slant), thickness_(thickness), width_(width) {}
  xstring GetText() const { return text_; }
  // 0: the drawing's default height ("height" absent).
  double GetTextHeight() const { return height_; }
  // "font" absent: "font", the host's default font.
  xstring GetFontName() const { return font_; }
  bool GetIsUnderlined() const { return underlined_; }
  // Degrees; 0 absent.
  double GetSlantAngle() const { return slant_; }
  // 0 absent.
  double GetTextThickness() const { return thickness_; }
  // The width factor; 1 absent.
  double GetTextWidthFactor() const { return width_; }

 private:
  std::u16string text_;
  double height_;
  std::u16string font_;
  bool underlined_;
  double slant_;
  double thickness_;
  double width_;
};
using pfcDetailText_ptr = std::shared_ptr<pfcDetailText>;
using pfcDetailTexts = std::vector<pfcDetailText_ptr>;

class pfcDetailTextLine {
 public:
  explicit pfcDetailTextLine(pfcDetailTexts texts) : texts_(std::move(texts)) {}
  const pfcDetailTexts& GetTexts() const { return texts_; }

 private:
  pfcDetailTexts texts_;
};
using pfcDetailTextLine_ptr = std::shared_ptr<pfcDetailTextLine>;
using pfcDetailTextLines_ptr = std::shared_ptr<std::vector<pfcDetailTextLine_ptr>>;

// A detail note of a drawing.
class pfcDetailNoteItem : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  // The note's lines as the file gives them. The host keeps no symbols to show: the
  // mode changes nothing. Throws for a line or text the file gives malformed.
  pfcDetailTextLines_ptr GetTextLines(pfcDisplayMode mode) const;
  static std::shared_ptr<pfcDetailNoteItem> cast(const pfcModelItem_ptr& item);
};
using pfcDetailNoteItem_ptr = std::shared_ptr<pfcDetailNoteItem>;

class pfcDetailSymbolDefInstructions {
 public:
  explicit pfcDetailSymbolDefInstructions(std::u16string name) : name_(std::move(name)) {}
  xstring GetName() const { return name_; }

 private:
  std::u16string name_;
};
using pfcDetailSymbolDefInstructions_ptr = std::shared_ptr<pfcDetailSymbolDefInstructions>;

// A symbol definition of a drawing ("symbolDefinitions").
class pfcDetailSymbolDefItem : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  // Throws when the definition is gone or has no name.
  pfcDetailSymbolDefInstructions_ptr GetInstructions() const;
};
using pfcDetailSymbolDefItem_ptr = std::shared_ptr<pfcDetailSymbolDefItem>;

class pfcDetailSymbolInstInstructions {
 public:
  explicit pfcDetailSymbolInstInstructions(pfcDetailSymbolDefItem_ptr definition)
      : definition_(std::move(definition)) {}
  pfcDetailSymbolDefItem_ptr GetSymbolDef() const { return definition_; }

 private:
  pfcDetailSymbolDefItem_ptr definition_;
};
using pfcDetailSymbolInstInstructions_ptr = std::shared_ptr<pfcDetailSymbolInstInstructions>;

// A detail symbol instance of a drawing ("symbols").
class pfcDetailSymbolInstItem : public pfcModelItem {
 public:
  using pfcModelItem::pfcModelItem;
  // The instance's instructions with its definition. `displayed` is accepted and
  // ignored: the host keeps no shown values apart. Throws when the instance is gone or
  // its "definition" names no definition of the drawing.
  pfcDetailSymbolInstInstructions_ptr GetInstructions(bool displayed) const;
  static std::shared_ptr<pfcDetailSymbolInstItem> cast(const pfcModelItem_ptr& item);
};
using pfcDetailSymbolInstItem_ptr = std::shared_ptr<pfcDetailSymbolInstItem>;

// What an annotation (here: a dimension) answers about a drawing that shows it.
class wfcAnnotation {
 public:
  explicit wfcAnnotation(pfcModelItem_ptr item) : item_(std::move(item)) {}
  // Whether the dimension follows its model in the drawing: the entry's "associative"
  // (default true). Throws when the drawing or the dimension is gone.
  bool IsAssociative(const std::shared_ptr<pfcModel2D>& drawing) const;
  // A dimension taken as an annotation. Throws xthrowable by value for any other item.
  static std::shared_ptr<wfcAnnotation> cast(const pfcModelItem_ptr& item);

 private:
  pfcModelItem_ptr item_;
};
using wfcAnnotation_ptr = std::shared_ptr<wfcAnnotation>;

// The annotation items of `model` of one code, as pfcModel::ListItems lists them.
pfcModelItems_ptr listAnnotationItems(ProMdl model, int type);
