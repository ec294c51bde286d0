/*
 * Turns a PlayerData into the bytes of a save file and back, with a graph of records as the step
 * between. Writing goes through BuildGraph, which takes its class metadata from CachedShapes, and
 * then nrbf::Write; reading goes through nrbf::Read and then FromGraph. MemberReader looks members
 * up by name, checks their types and keeps the first error, which FromGraph returns in place of
 * the data. In both directions one NodeCache serves all the lists of a record.
 */
#include "state/PlayerDataFile.h"

#include <string>

#include "platform/nrbf/CollectionNodes.h"
#include "platform/nrbf/TypeNames.h"
#include "platform/nrbf/Writer.h"

using nrbf::ClassNode;
using nrbf::Error;
using nrbf::Graph;
using nrbf::NodeId;
using nrbf::PrimitiveType;
using nrbf::TypeRef;
using nrbf::Value;

namespace {

// Built on first use and kept, so callers may hold the reference and no start-up order between
// source files matters.
const std::string& Library() {
    static const std::string lib(PlayerDataFile::kLibraryName);
    return lib;
}
std::string IntListName() {
    return nrbf::names::List(nrbf::names::Int32());
}
// The list class belongs to the framework but its item type to the game, so the item's name
// carries the library name inside it.
std::string TaskListItem() {
    return nrbf::names::Qualified("TaskObject", Library());
}

// --- writing ---

// The metadata of the game's classes. Empty while the first graph is built; taken from that graph then.
struct Shapes {
    std::shared_ptr<const nrbf::ClassInfo> playerData, task, taskMode, models;
};

// Reuses the metadata of an earlier graph when there is some; a null pointer means the first graph
// is being built, and the class is then described by name and library.
nrbf::ClassBuilder Builder(const std::shared_ptr<const nrbf::ClassInfo>& shared, const char* name) {
    return shared ? nrbf::ClassBuilder(shared) : nrbf::ClassBuilder(name, Library());
}

// `mode` chooses the enumeration: true writes a TaskMode, false a Models. Either becomes a class
// record whose one member is `value__`, the form MemberReader::Enum takes apart again.
NodeId AddEnum(Graph& g, const Shapes& s, bool mode, int32_t value) {
    return Builder(mode ? s.taskMode : s.models, mode ? "TaskMode" : "Models")
        .Int32("value__", value)
        .AddTo(g, true);
}

const TypeRef& TaskModeType() {
    static const TypeRef t = TypeRef::Class("TaskMode", Library());
    return t;
}
const TypeRef& ModelsType() {
    static const TypeRef t = TypeRef::Class("Models", Library());
    return t;
}

// Both enumeration records enter the graph before the task's own, since AddTo comes last in the
// chain. CachedShapes finds "mode" and "objModel" by these names, so renaming one here means
// renaming it there and in ReadTask.
NodeId AddTask(Graph& g, const Shapes& s, const TaskObject& t) {
    return Builder(s.task, "TaskObject")
        .Member("mode", TaskModeType(), Value::Ref(AddEnum(g, s, true, static_cast<int32_t>(t.mode))))
        .Int32("maxCount", t.maxCount)
        .Int32("currentCount", t.currentCount)
        .Bool("isDone", t.isDone)
        .Member("objModel", ModelsType(), Value::Ref(AddEnum(g, s, false, static_cast<int32_t>(t.objModel))))
        .AddTo(g);
}

// An absent list is written as null and not as an empty list, so the two stay distinct in the
// file.
Value IntList(Graph& g, const std::optional<nrbf::List<int>>& list, nrbf::NodeCache& cache) {
    return list ? Value::Ref(nrbf::AddIntList(g, *list, cache)) : Value::Null();
}

// The chain of calls fixes the order of the members in the file, so a new member must go in at its
// place in that order. The static type descriptions are the same for every record and are made
// once.
Graph BuildGraph(const PlayerData& d, const Shapes& s) {
    static const TypeRef intList = TypeRef::SystemClass(IntListName());
    static const TypeRef taskList = TypeRef::SystemClass(nrbf::names::List(TaskListItem()));
    static const TypeRef taskItem = TypeRef::Class("TaskObject", Library());
    static const auto taskListInfo =
        nrbf::ListInfo(TaskListItem(), TypeRef::Class("TaskObject[]", Library()));
    Graph g;
    // Shared by the four int lists and the task list of this graph. With a cache for each list, an
    // array that two lists share could not be recognised as one.
    nrbf::NodeCache cache;
    auto addTask = [&s](Graph& graph, const TaskObject& t) { return AddTask(graph, s, t); };
    nrbf::ClassBuilder b = Builder(s.playerData, "PlayerData");
    b.Int32("level", d.level)
        .Int32("bonusLevelCount", d.bonusLevelCount)
        .Int32("coin", d.coin)
        .Int32("sessionCoin", d.sessionCoin)
        .Int32("gem", d.gem)
        .Int32("currentTheme", d.currentTheme)
        .Int32("keyCount", d.keyCount)
        .Int32("bombCount", d.bombCount)
        .Int32("magnetCount", d.magnetCount)
        .Int32("handCount", d.handCount)
        .Int32("levelObjCount", d.levelObjCount)
        .Int32("levelMaxObjCount", d.levelMaxObjCount)
        .Int32("giftBoxCount", d.giftBoxCount)
        .Int32("giftCount", d.giftCount)
        .Bool("vibration", d.vibration)
        .Bool("sfx", d.sfx)
        .Bool("shopTutorial", d.shopTutorial)
        .Bool("haveFruitInNext", d.haveFruitInNext)
        .Bool("fruitIsDone", d.fruitIsDone)
        .Bool("noAd", d.noAd)
        .Bool("rate", d.rate)
        .Bool("magnetTut", d.magnetTut)
        .DateTime("lastSaveDate", d.lastSaveDate.data)
        .Member("specialOwn", intList, Value::Ref(nrbf::AddIntList(g, d.specialOwn, cache)))
        .Member("keyObjOwn", intList, IntList(g, d.keyObjOwn, cache))
        .Member("VIPOwn", intList, IntList(g, d.VIPOwn, cache))
        .Member("themeOwn", intList, Value::Ref(nrbf::AddIntList(g, d.themeOwn, cache)))
        .Int32("currentSpecialIterator", d.currentSpecialIterator)
        .DateTime("taskStartDate", d.taskStartDate.data)
        .Member("tasks", taskList,
                Value::Ref(nrbf::AddObjectList(g, d.tasks, taskListInfo, taskItem, cache, addTask)))
        .Bool("taskCollected", d.taskCollected)
        .Bool("notifAsked", d.notifAsked)
        .Bool("notifAllowed", d.notifAllowed);
    g.root = b.AddTo(g);
    return g;
}

// Builds a sample record once and takes the metadata out of its graph. It must call BuildGraph
// with empty Shapes and not ToGraph, which would come back here while the static is still being
// initialised.
const Shapes& CachedShapes() {
    static const Shapes shapes = [] {
        PlayerData sample;
        // The sample needs one task: TaskObject, TaskMode and Models records are only added for a
        // task in the list, and items[0] below reads the first of them.
        sample.tasks.Add(TaskObject{});
        const Graph g = BuildGraph(sample, Shapes{});
        Shapes s;
        const auto& root = std::get<ClassNode>(g[g.root]);
        s.playerData = root.info;
        const auto& list = *g.Get<ClassNode>(*root.Find("tasks"));
        const auto& array = *g.Get<nrbf::ObjectArrayNode>(*list.Find("_items"));
        const auto& task = *g.Get<ClassNode>(array.items[0]);
        s.task = task.info;
        s.taskMode = g.Get<ClassNode>(*task.Find("mode"))->info;
        s.models = g.Get<ClassNode>(*task.Find("objModel"))->info;
        return s;
    }();
    return shapes;
}

// --- reading ---

class MemberReader {
public:
    // Keeps references only, so the graph and the record must outlive the reader.
    MemberReader(const Graph& g, const ClassNode& c) : g_(g), c_(c) {}

    // A missing member counts as success and leaves `out` untouched, so the value the caller set
    // beforehand stands. Only a member that is present with another type fails. Bool and Date
    // follow the same rule.
    bool Int(const char* name, int& out) {
        const Value* v = c_.Find(name);
        if (!v) return true;
        if (!v->Is(PrimitiveType::Int32)) return Fail(name, "is not an Int32");
        out = v->AsInt32();
        return true;
    }
    bool Bool(const char* name, bool& out) {
        const Value* v = c_.Find(name);
        if (!v) return true;
        if (!v->Is(PrimitiveType::Boolean)) return Fail(name, "is not a Boolean");
        out = v->AsBool();
        return true;
    }
    bool Date(const char* name, DateTime& out) {
        const Value* v = c_.Find(name);
        if (!v) return true;
        if (!v->Is(PrimitiveType::DateTime)) return Fail(name, "is not a DateTime");
        // Takes the raw 64 bits that BuildGraph wrote from DateTime::data, so the date is not
        // converted on the way.
        out = DateTime::FromData(v->bits);
        return true;
    }
    // An enumeration value: a class record with `value__`, or a bare Int32; null reads as 0.
    bool Enum(const char* name, int32_t& out) {
        const Value* v = c_.Find(name);
        // `out` is left alone here too; the result is 0 because ReadTask starts both of its
        // numbers at 0.
        if (!v || v->IsNull()) return true;
        if (v->Is(PrimitiveType::Int32)) {
            out = v->AsInt32();
            return true;
        }
        // A value that is not a class record gives a null `e`, and so ends in the same error as a
        // record without a usable `value__`.
        const auto* e = g_.Get<ClassNode>(*v);
        const Value* inner = e ? e->Find("value__") : nullptr;
        if (!inner || !inner->Is(PrimitiveType::Int32)) return Fail(name, "is not an enumeration value");
        out = inner->AsInt32();
        return true;
    }
    // Unlike the scalar readers, this one clears `out` when the member is missing, whatever the
    // caller had put there.
    bool IntList(const char* name, std::optional<nrbf::List<int>>& out, nrbf::NodeCache& cache) {
        const Value* v = c_.Find(name);
        if (!v) {
            out.reset();
            return true;
        }
        auto r = nrbf::ReadIntList(g_, *v, cache);
        if (!r) return Fail(name, r.error());
        out = std::move(r.value());
        return true;
    }
    // For lists without an absent form, such as themeOwn: absence becomes an empty list, while a
    // malformed list still fails.
    bool IntList(const char* name, nrbf::List<int>& out, nrbf::NodeCache& cache) {
        std::optional<nrbf::List<int>> l;
        if (!IntList(name, l, cache)) return false;
        out = l ? std::move(*l) : nrbf::List<int>();
        return true;
    }

    // Keeps the first reason only and returns false, so a reader can fail in one statement. A
    // keyCount stored as a Boolean gives "PlayerData.keyCount: is not an Int32".
    bool Fail(const char* member, const std::string& why) {
        if (error_.empty()) error_ = c_.info->name + "." + member + ": " + why;
        return false;
    }
    const std::string& error() const { return error_; }

private:
    const Graph& g_;
    const ClassNode& c_;
    std::string error_;
};

// Called by ReadObjectList for the task records. The tests stop at the first bad member, whose
// error is passed on.
nrbf::Result<TaskObject> ReadTask(const Graph& g, const ClassNode& c) {
    TaskObject t;
    MemberReader r(g, c);
    int32_t mode = 0, model = 0;
    if (!r.Enum("mode", mode) || !r.Int("maxCount", t.maxCount) || !r.Int("currentCount", t.currentCount) ||
        !r.Bool("isDone", t.isDone) || !r.Enum("objModel", model))
        return Error{r.error()};
    // Both enumerations have int32_t underneath, so a number without a name in them is kept as it
    // is and written back unchanged.
    t.mode = static_cast<TaskMode>(mode);
    t.objModel = static_cast<Models>(model);
    return t;
}

}  // namespace

// Each call makes a new graph; only the class metadata is shared with earlier ones.
Graph PlayerDataFile::ToGraph(const PlayerData& d) {
    return BuildGraph(d, CachedShapes());
}

std::vector<uint8_t> PlayerDataFile::Serialize(const PlayerData& data) {
    return nrbf::Write(ToGraph(data));
}

// Gives either a complete record or an error, never a partly filled one. The root must be a class
// record named PlayerData; its library is not looked at.
nrbf::Result<PlayerData> PlayerDataFile::FromGraph(const Graph& g) {
    const auto* root = g.Get<ClassNode>(g.root);
    if (!root) return Error{"the file does not hold an object"};
    if (root->info->name != "PlayerData")
        return Error{"the file holds a " + root->info->name + ", not a PlayerData"};

    // What a file without a member leaves: zero, false, the zero date, an absent list.
    PlayerData d;
    // The defaults of PlayerData include level 1, sound on and the current time. Left in place,
    // they would pass for values read from a file that lacks those members.
    d.level = d.bonusLevelCount = 0;
    d.vibration = d.sfx = false;
    d.lastSaveDate = DateTime();
    d.keyObjOwn.reset();
    d.VIPOwn.reset();

    nrbf::NodeCache cache;
    MemberReader r(g, *root);
    // Stops at the first failure. The order here decides only which error is reported, since
    // members are found by name.
    const bool ok = r.Int("level", d.level) && r.Int("bonusLevelCount", d.bonusLevelCount) &&
                    r.Int("coin", d.coin) && r.Int("sessionCoin", d.sessionCoin) && r.Int("gem", d.gem) &&
                    r.Int("currentTheme", d.currentTheme) && r.Int("keyCount", d.keyCount) &&
                    r.Int("bombCount", d.bombCount) && r.Int("magnetCount", d.magnetCount) &&
                    r.Int("handCount", d.handCount) && r.Int("levelObjCount", d.levelObjCount) &&
                    r.Int("levelMaxObjCount", d.levelMaxObjCount) && r.Int("giftBoxCount", d.giftBoxCount) &&
                    r.Int("giftCount", d.giftCount) && r.Bool("vibration", d.vibration) &&
                    r.Bool("sfx", d.sfx) && r.Bool("shopTutorial", d.shopTutorial) &&
                    r.Bool("haveFruitInNext", d.haveFruitInNext) && r.Bool("fruitIsDone", d.fruitIsDone) &&
                    r.Bool("noAd", d.noAd) && r.Bool("rate", d.rate) && r.Bool("magnetTut", d.magnetTut) &&
                    r.Date("lastSaveDate", d.lastSaveDate) && r.IntList("specialOwn", d.specialOwn, cache) &&
                    r.IntList("keyObjOwn", d.keyObjOwn, cache) && r.IntList("VIPOwn", d.VIPOwn, cache) &&
                    r.IntList("themeOwn", d.themeOwn, cache) &&
                    r.Int("currentSpecialIterator", d.currentSpecialIterator) &&
                    r.Date("taskStartDate", d.taskStartDate) && r.Bool("taskCollected", d.taskCollected) &&
                    r.Bool("notifAsked", d.notifAsked) && r.Bool("notifAllowed", d.notifAllowed);
    if (!ok) return Error{r.error()};
    // A missing member or a null list leaves d.tasks empty, while one unreadable task rejects the
    // whole file.
    if (const Value* tasks = root->Find("tasks")) {
        auto list = nrbf::ReadObjectList<TaskObject>(g, *tasks, cache, ReadTask);
        if (!list) return Error{"PlayerData.tasks: " + list.error()};
        if (list->has_value()) d.tasks = std::move(**list);
    }
    return d;
}

// An error in the bytes is returned before any member is looked at.
nrbf::Result<PlayerData> PlayerDataFile::Deserialize(std::span<const uint8_t> bytes) {
    auto graph = nrbf::Read(bytes);
    if (!graph) return Error{graph.error()};
    return FromGraph(graph.value());
}
