// STEP exchange structures (ISO 10303-21) of the outline box: a product with one
// manifold solid of six planar faces, in millimetres.
#include <cmath>
#include <cstdio>
#include <vector>

#include "box.h"
#include "system/codepage.h"

namespace host {

namespace {

// STEP strings are ISO 8859-1 in quotes: quotes and backslashes are doubled, and
// every character outside printable ASCII goes as \X2\hhhh\X0\ (UTF-16 units).
std::string stepString(const std::string& utf8) {
  // The result includes its quotes, so callers insert it as it is and must not add their own.
  std::string out = "'";
  const std::u16string wide = sys::utf8ToUtf16(utf8);
  size_t i = 0;
  while (i < wide.size()) {
    const char16_t c = wide[i];
    if (c >= 0x20 && c < 0x7F) {
      if (c == u'\'' || c == u'\\') out += static_cast<char>(c);
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole run of characters outside printable ASCII shares one escape, so "Tür" becomes
    // 'T\X2\00FC\X0\r'. A character above U+FFFF comes as two UTF-16 units and gives eight digits.
    out += "\\X2\\";
    while (i < wide.size() && !(wide[i] >= 0x20 && wide[i] < 0x7F)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(wide[i]));
      out += hex;
      ++i;
    }
    out += "\\X0\\";
  }
  return out + "'";
}

// Collects the entities of the data section and numbers them from 1 in the order they are added.
class StepData {
 public:
  // Returns the number the entity was given, which callers keep to refer to it later. An entity
  // must therefore be added before the ones that name it.
  int add(const std::string& entity) {
    text_ += "#" + std::to_string(next_) + "=" + entity + ";\n";
    return next_++;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int next_ = 1;
};

std::string ref(int id) { return "#" + std::to_string(id); }

// Builds a list such as "(#4,#7)"; an empty vector gives "()".
std::string list(const std::vector<int>& ids) {
  std::string out = "(";
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ref(ids[i]);
  return out + ")";
}

std::string triple(double x, double y, double z) {
  return "(" + fixedNumber(x) + "," + fixedNumber(y) + "," + fixedNumber(z) + ")";
}

}  // namespace

// Builds the data section from the bottom up: units, corners, edges, faces, solid, then the
// product that carries the shape. The header is put in front at the end.
std::string stepFile(const ExportSubject& s) {
  const std::string name = stepString(s.modelName);
  StepData d;

  // Units and accuracy of the geometry.
  const int mm = d.add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
  const int rad = d.add("(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.))");
  const int sr = d.add("(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT())");
  const int accuracy = d.add("UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-06)," + ref(mm) +
                             ",'distance_accuracy_value','edge curve and vertex point accuracy')");
  // Ties the units and the accuracy together; the shape representation refers to this context,
  // which is what makes its coordinates millimetres.
  const int context = d.add(
      "(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((" + ref(accuracy) +
      "))GLOBAL_UNIT_ASSIGNED_CONTEXT((" + ref(mm) + "," + ref(rad) + "," + ref(sr) +
      "))REPRESENTATION_CONTEXT('',''))");

  // Corners.
  int points[8], vertices[8];
  // The entity numbers are kept under the corner's index, so the edge and face tables of the box
  // can be used directly to look them up.
  for (int i = 0; i < 8; ++i) {
    const auto p = boxCorner(s.outline, i);
    points[i] = d.add("CARTESIAN_POINT(''," + triple(p[0], p[1], p[2]) + ")");
    vertices[i] = d.add("VERTEX_POINT(''," + ref(points[i]) + ")");
  }
  // Edges: straight lines from the lower corner to the higher one.
  int axisDirection[3];
  // Three directions serve the twelve edges, as edges along the same axis share one. The
  // comparisons convert to 1 or 0, so a = 1 gives (0,1,0).
  for (int a = 0; a < 3; ++a)
    axisDirection[a] = d.add("DIRECTION(''," + triple(a == 0, a == 1, a == 2) + ")");
  int edges[12];
  for (int e = 0; e < 12; ++e) {
    const int a = kBoxEdgeAxis[e];
    // An edge is as long as the box is along its axis; a box from 10 to 35 in x gives 25 for its x
    // edges.
    const double length = s.outline.max[a] - s.outline.min[a];
    const int vector =
        d.add("VECTOR(''," + ref(axisDirection[a]) + "," + fixedNumber(length) + ")");
    // The line starts at the edge's first corner and points along the positive axis, which agrees
    // with the .T. of the edge curve below.
    const int line = d.add("LINE(''," + ref(points[kBoxEdges[e][0]]) + "," + ref(vector) + ")");
    edges[e] = d.add("EDGE_CURVE(''," + ref(vertices[kBoxEdges[e][0]]) + "," +
                     ref(vertices[kBoxEdges[e][1]]) + "," + ref(line) + ",.T.)");
  }
  // Faces: planes through their first corner, normal outwards, bounded by their loop.
  std::vector<int> faces;
  for (int f = 0; f < 6; ++f) {
    std::vector<int> oriented;
    for (int k = 0; k < 4; ++k) {
      bool forward = true;
      // The edge curves are shared between neighbouring faces rather than repeated, which is what
      // closes the shell. A face that passes an edge against its direction marks it .F. in its
      // loop.
      const int e = boxEdgeOf(kBoxFaces[f][k], kBoxFaces[f][(k + 1) % 4], &forward);
      oriented.push_back(
          d.add("ORIENTED_EDGE('',*,*," + ref(edges[e]) + (forward ? ",.T.)" : ",.F.)")));
    }
    const int loop = d.add("EDGE_LOOP(''," + list(oriented) + ")");
    const int bound = d.add("FACE_OUTER_BOUND(''," + ref(loop) + ",.T.)");
    const auto& n = kBoxNormals[f];
    const int normal = d.add("DIRECTION(''," + triple(n[0], n[1], n[2]) + ")");
    // The reference direction lies in the plane: along the face's first edge.
    bool forward = true;
    const int first = boxEdgeOf(kBoxFaces[f][0], kBoxFaces[f][1], &forward);
    const int axis = kBoxEdgeAxis[first];
    const double sign = forward ? 1.0 : -1.0;
    // For a first edge along y that is passed backwards this gives (0,-1,0). It must not be
    // parallel to the normal, or the placement would have no defined axes.
    const int reference = d.add("DIRECTION(''," +
                                triple(axis == 0 ? sign : 0, axis == 1 ? sign : 0,
                                       axis == 2 ? sign : 0) +
                                ")");
    const int placement = d.add("AXIS2_PLACEMENT_3D(''," + ref(points[kBoxFaces[f][0]]) + "," +
                                ref(normal) + "," + ref(reference) + ")");
    const int plane = d.add("PLANE(''," + ref(placement) + ")");
    faces.push_back(d.add("ADVANCED_FACE('',(" + ref(bound) + ")," + ref(plane) + ",.T.)"));
  }
  const int shell = d.add("CLOSED_SHELL(''," + list(faces) + ")");
  const int solid = d.add("MANIFOLD_SOLID_BREP(" + name + "," + ref(shell) + ")");
  const int origin = d.add("CARTESIAN_POINT(''," + triple(0, 0, 0) + ")");
  // The frame at the origin reuses the z direction as its axis and the x direction as its
  // reference, so the model's coordinates are not turned or moved.
  const int frame = d.add("AXIS2_PLACEMENT_3D(''," + ref(origin) + "," + ref(axisDirection[2]) +
                          "," + ref(axisDirection[0]) + ")");
  const int shape = d.add("ADVANCED_BREP_SHAPE_REPRESENTATION(" + name + ",(" + ref(frame) + "," +
                          ref(solid) + ")," + ref(context) + ")");

  // The product that the shape belongs to.
  const int application = d.add("APPLICATION_CONTEXT('automotive design')");
  // Nothing refers to this entity, so its number is dropped; it points at the application context
  // itself.
  d.add("APPLICATION_PROTOCOL_DEFINITION('international standard','automotive_design',2000," +
        ref(application) + ")");
  const int productContext = d.add("PRODUCT_CONTEXT(''," + ref(application) + ",'mechanical')");
  const int product = d.add("PRODUCT(" + name + "," + name + ",''," + list({productContext}) + ")");
  d.add("PRODUCT_RELATED_PRODUCT_CATEGORY('part',$," + list({product}) + ")");
  const int formation = d.add("PRODUCT_DEFINITION_FORMATION('',''," + ref(product) + ")");
  const int definitionContext =
      d.add("PRODUCT_DEFINITION_CONTEXT('part definition'," + ref(application) + ",'design')");
  const int definition = d.add("PRODUCT_DEFINITION('design',''," + ref(formation) + "," +
                               ref(definitionContext) + ")");
  const int definitionShape = d.add("PRODUCT_DEFINITION_SHAPE(''," + stepString(s.modelType) +
                                    "," + ref(definition) + ")");
  // Joins the two halves of the data: the product chain, from product through formation and
  // definition to its shape, and the geometry in the shape representation.
  d.add("SHAPE_DEFINITION_REPRESENTATION(" + ref(definitionShape) + "," + ref(shape) + ")");

  std::string out = "ISO-10303-21;\nHEADER;\n";
  // The quote is already open before "outline of ", so substr(1) drops the opening quote of the
  // encoded name and its closing quote ends the whole text. A model named Bolt gives 'outline of
  // Bolt'.
  out += "FILE_DESCRIPTION(('outline of " + stepString(s.modelName).substr(1) +
         "),'2;1');\n";
  out += "FILE_NAME(" + stepString(s.fileName) + ",'" + utcTime(s.time, "%Y-%m-%dT%H:%M:%S") +
         "',(''),(''),'zamtk','zamtk','');\n";
  out += "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\n";
  out += "ENDSEC;\nDATA;\n" + d.text() + "ENDSEC;\nEND-ISO-10303-21;\n";
  return out;
}

}  // namespace host
