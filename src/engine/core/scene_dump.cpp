/*
 * Walks the world's objects and turns each tree into nested JSON. dumpScenes() picks out the roots
 * and sorts them into active and persistent lists, and describeObject() recurses from each root
 * through its children. Components add keys to their object's entry through a chain of type tests,
 * while behaviours describe their own fields through a JsonFields writer. Keys keep the order in
 * which they are first set, since JsonEvent is an ordered object.
 */
#include "engine/core/scene_dump.h"

#include <memory>
#include <string>

#include "engine/core/scene_registry.h"
#include "engine/core/world.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/type_name.h"
#include "platform/ui.h"

namespace cd::engine {

namespace {

// The floats widen to double, so 0.1f is printed as 0.10000000149011612.
JsonEvent vec(Vector3 v) { return JsonEvent::array({v.x, v.y, v.z}); }
JsonEvent rgba(Color c) { return JsonEvent::array({c.r, c.g, c.b, c.a}); }
JsonEvent describeTexture(const std::shared_ptr<const Texture>& t) {
  // Becomes a JSON null, so a renderer's list keeps a place for a material without a texture.
  if (!t) return nullptr;
  return {{"width", t->width}, {"height", t->height}, {"wrap", t->wrap == TextureWrap::Repeat ? "repeat" : "clamp"}};
}

/// The class name of a behaviour without its namespaces ("MenuManager").
std::string className(const Behaviour& b) {
  const std::string name = typeName(typeid(b));
  // For "cd::MenuManager" the last colons are at 2, and the name starts at 4.
  const auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Each call sets one key in the object given at construction, which is held by reference and must
// outlive the writer. A repeated name overwrites the earlier value.
class JsonFields final : public FieldWriter {
 public:
  explicit JsonFields(JsonEvent& out) : out_(out) {}
  void boolean(std::string_view name, bool value) override { out_[std::string(name)] = value; }
  void integer(std::string_view name, std::int64_t value) override { out_[std::string(name)] = value; }
  void number(std::string_view name, double value) override { out_[std::string(name)] = value; }
  void text(std::string_view name, std::string_view value) override { out_[std::string(name)] = std::string(value); }
  void object(std::string_view name, GameObject value) override {
    // A reference is written as a name alone, so objects that refer to each other can't make the
    // dump recurse.
    out_[std::string(name)] = value ? JsonEvent(value.name()) : JsonEvent(nullptr);
  }
  void vector(std::string_view name, Vector3 value) override { out_[std::string(name)] = vec(value); }
  void color(std::string_view name, Color value) override { out_[std::string(name)] = rgba(value); }

 private:
  JsonEvent& out_;
};

JsonEvent describeObject(const World& world, GameObject o) {
  JsonEvent j;
  j["name"] = o.name();
  // What tells apart instances that share their names, such as the six player cars.
  if (const ObjectRecord* r = world.get(o.id()); r && !r->templatePath.empty()) {
    j["template"] = r->templatePath;
  }
  j["tag"] = o.tag();
  j["active"] = o.activeSelf();
  j["position"] = vec(o.localPosition());
  for (const auto& c : detail::componentsOf(o.id())) {
    // The first matching test wins for a component, so where types derive from one another the
    // derived one must be tested first. Several components can share a key: with a label and a
    // fill bar on one object, "color" holds that of the later one.
    if (auto* label = dynamic_cast<const Label*>(c.get())) {
      j["text"] = label->text;
      j["color"] = rgba(label->color);
    } else if (auto* button = dynamic_cast<const Button*>(c.get())) {
      j["enabled"] = button->enabled;
    } else if (auto* slider = dynamic_cast<const Slider*>(c.get())) {
      j["enabled"] = slider->enabled;
      j["value"] = slider->value();
    } else if (auto* sprite = dynamic_cast<const Sprite*>(c.get())) {
      j["enabled"] = sprite->enabled;
    } else if (auto* panel = dynamic_cast<const Panel*>(c.get())) {
      j["alpha"] = panel->alpha;
    } else if (auto* bar = dynamic_cast<const FillBar*>(c.get())) {
      j["fill"] = bar->fill;
      j["color"] = rgba(bar->color);
    } else if (auto* textured = dynamic_cast<const TexturedWidget*>(c.get())) {
      j["texture"] = describeTexture(textured->texture);
      j["color"] = rgba(textured->color);
    } else if (auto* audio = dynamic_cast<const AudioSource*>(c.get())) {
      j["audio"] = {
          {"playing", audio->isPlaying()}, {"volume", audio->volume}, {"pitch", audio->pitch}, {"time", audio->time()}};
    } else if (auto* renderer = dynamic_cast<const MeshRenderer*>(c.get())) {
      JsonEvent materials = JsonEvent::array();
      JsonEvent textures = JsonEvent::array();
      for (const auto& m : renderer->sharedMaterials) {
        // A missing material puts null in both lists, so an index means the same slot in each.
        materials.push_back(m ? rgba(m->color) : JsonEvent(nullptr));
        textures.push_back(m ? describeTexture(m->texture) : JsonEvent(nullptr));
      }
      j["materials"] = materials;
      j["textures"] = textures;
      j["visible"] = renderer->isVisible();
    } else if (auto* camera = dynamic_cast<const Camera*>(c.get())) {
      j["camera"] = {{"main", camera->isMain()},
                     {"enabled", camera->enabled},
                     {"fov", camera->fieldOfView},
                     {"near", camera->nearClipPlane},
                     {"far", camera->farClipPlane}};
    } else if (auto* light = dynamic_cast<const Light*>(c.get())) {
      j["light"] = {{"type", light->type == LightType::Point ? "point" : "directional"},
                    {"enabled", light->enabled},
                    {"color", rgba(light->color)},
                    {"intensity", light->intensity},
                    {"range", light->range}};
    } else if (auto* behaviour = dynamic_cast<const Behaviour*>(c.get())) {
      JsonEvent fields = JsonEvent::object();
      JsonFields writer(fields);
      behaviour->describe(writer);
      // The class name is the key, so of two behaviours of one class on an object the later one's
      // fields remain.
      j[className(*behaviour)] = fields;
    }
  }
  JsonEvent children = JsonEvent::array();
  for (int i = 0; i < o.childCount(); ++i) children.push_back(describeObject(world, o.child(i)));
  j["children"] = children;
  return j;
}

}  // namespace

JsonEvent dumpScenes(Runtime& runtime) {
  JsonEvent active = JsonEvent::array();
  JsonEvent persistent = JsonEvent::array();
  for (Id id : runtime.world().objects()) {
    GameObject o(id);
    // Children are written by their parent's call, so listing them here would repeat them; a whole
    // tree goes by its root's persistent flag.
    if (o.parent()) continue;
    (o.persistent() ? persistent : active).push_back(describeObject(runtime.world(), o));
  }
  JsonEvent scenes = JsonEvent::array();
  scenes.push_back({{"name", runtime.scenes().activeName()}, {"objects", active}});
  scenes.push_back({{"name", "persistent"}, {"objects", persistent}});
  return {{"scenes", scenes}};
}

}  // namespace cd::engine
