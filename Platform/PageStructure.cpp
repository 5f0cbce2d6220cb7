#include "Platform/PageStructure.h"

#include "Common/JobStop.h"
#include "Platform/LibraryMessages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <stringprep.h>

namespace nsPlatform {

namespace {

pdf_obj* NewReference(fz_context* ctx, pdf_document* doc, int num) {
    pdf_obj* ref = nullptr;
    fz_var(ref);
    fz_try(ctx) {
        ref = pdf_new_indirect(ctx, doc, num, 0);
    }
    fz_catch(ctx) {
        ref = nullptr;
    }
    return ref;
}

// A page's resources, inherited through its tree, or null: the library
// throws on a cycle of parents, which must not leave this code through a
// jump past its objects.
pdf_obj* InheritedResources(fz_context* ctx, pdf_obj* page) {
    pdf_obj* found = nullptr;
    fz_var(found);
    fz_try(ctx) {
        found = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
    }
    fz_catch(ctx) {
        found = nullptr;
    }
    return found;
}

// The trailer's entry at path, or null.
pdf_obj* TrailerEntry(fz_context* ctx, pdf_document* doc, const char* path) {
    pdf_obj* found = nullptr;
    fz_var(found);
    fz_try(ctx) {
        found = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), path);
    }
    fz_catch(ctx) {
        found = nullptr;
    }
    return found;
}

// ---- Page tree entries the file lacks ----

// The most stand-in pages one file gets: a tree whose counts lie is given no
// more pages than this for its missing entries.
constexpr int kMaxStandIns = 65536;

bool IsTreeNode(fz_context* ctx, pdf_obj* obj) {
    return pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Pages)) ||
           (!pdf_dict_get(ctx, obj, PDF_NAME(Type)) && pdf_is_array(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Kids))));
}

// The pages a present entry of a tree node stands for.
int EntryPages(fz_context* ctx, pdf_obj* kid) {
    if (!IsTreeNode(ctx, kid)) return 1;
    const int count = pdf_to_int(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Count)));
    return count > 0 ? count : 0;
}

// A page that stands for one the file lacks: its content is the missing
// entry itself, which is no stream, so the page counts as damaged.
pdf_obj* NewStandIn(fz_context* ctx, pdf_document* doc, pdf_obj* node, pdf_obj* missing) {
    pdf_obj* page = pdf_new_dict(ctx, doc, 3);
    fz_try(ctx) {
        pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
        // References of their own: the library counts the holders of an
        // object in 16 bits, and one shared by tens of thousands of pages
        // would never be freed. A tree node written in place (no
        // reference) would hold its stand-in and be held by it.
        if (pdf_is_indirect(ctx, node))
            pdf_dict_put_drop(ctx, page, PDF_NAME(Parent), pdf_new_indirect(ctx, doc, pdf_to_num(ctx, node), 0));
        if (pdf_is_indirect(ctx, missing))
            pdf_dict_put_drop(ctx, page, PDF_NAME(Contents),
                              pdf_new_indirect(ctx, doc, pdf_to_num(ctx, missing), pdf_to_gen(ctx, missing)));
        else
            pdf_dict_put(ctx, page, PDF_NAME(Contents), missing);
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, page);
        fz_rethrow(ctx);
    }
    return page;
}

// Replaces the entries of node that the file lacks by stand-in pages, as
// many as the node's count leaves for them (one each in a flat tree).
// Returns the stand-ins made.
int FillNode(fz_context* ctx, pdf_document* doc, pdf_obj* node, int budget) {
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    const int len = pdf_array_len(ctx, kids);
    int known = 0, missing = 0;
    for (int i = 0; i < len; ++i) {
        pdf_obj* kid = pdf_array_get(ctx, kids, i);
        if (pdf_is_dict(ctx, kid)) {
            const int pages = EntryPages(ctx, kid);
            known = pages > INT_MAX - known ? INT_MAX : known + pages;
        } else {
            ++missing;
        }
    }
    if (missing == 0) return 0;
    // Each missing entry is a page at least; what the count leaves beyond
    // that goes to the last of them (a lost subtree of a balanced tree).
    const int count = pdf_to_int(ctx, pdf_dict_get(ctx, node, PDF_NAME(Count)));
    long long rest = static_cast<long long>(count) - known - missing;
    if (rest < 0) rest = 0;
    if (rest > budget - missing) rest = budget - missing > 0 ? budget - missing : 0;
    // A lost subtree held at least as many objects as pages: a count past
    // the file's objects is a lie that gets no more pages.
    if (rest > pdf_xref_len(ctx, doc)) rest = pdf_xref_len(ctx, doc);
    pdf_obj* filled = pdf_new_array(ctx, doc, len + static_cast<int>(rest));
    int made = 0;
    fz_try(ctx) {
        int seen = 0;
        for (int i = 0; i < len; ++i) {
            pdf_obj* kid = pdf_array_get(ctx, kids, i);
            if (pdf_is_dict(ctx, kid)) {
                pdf_array_push(ctx, filled, kid);
                continue;
            }
            const long long copies = ++seen == missing ? 1 + rest : 1;
            for (long long c = 0; c < copies; ++c, ++made)
                pdf_array_push_drop(ctx, filled, NewStandIn(ctx, doc, node, kid));
        }
        pdf_dict_put(ctx, node, PDF_NAME(Kids), filled);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, filled);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return made;
}

int FillNodeQuietly(fz_context* ctx, pdf_document* doc, pdf_obj* node, int budget) {
    int made = 0;
    fz_var(made);
    fz_try(ctx) {
        made = FillNode(ctx, doc, node, budget);
    }
    fz_catch(ctx) {
        made = 0;
    }
    return made;
}

// The tree nodes reachable from the root, each once, in no particular order.
std::vector<pdf_obj*> TreeNodes(fz_context* ctx, pdf_obj* root) {
    std::vector<pdf_obj*> nodes, pending{root};
    std::unordered_set<int> seen;
    while (!pending.empty()) {
        pdf_obj* node = pending.back();
        pending.pop_back();
        const int num = pdf_to_num(ctx, node);
        if (num > 0 && !seen.insert(num).second) continue;
        if (!IsTreeNode(ctx, node)) continue;
        nodes.push_back(node);
        pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        const int len = pdf_array_len(ctx, kids);
        for (int i = 0; i < len; ++i) {
            pdf_obj* kid = pdf_array_get(ctx, kids, i);
            if (pdf_is_dict(ctx, kid) && IsTreeNode(ctx, kid)) pending.push_back(kid);
        }
    }
    return nodes;
}

// ---- A page tree with broken references ----

bool IsPageObject(fz_context* ctx, pdf_obj* obj) {
    return pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(Page));
}

// Whether the entry is an object the file holds (in use, loaded or not).
bool HeldByFile(fz_context* ctx, pdf_document* doc, pdf_obj* ref) {
    const int num = pdf_to_num(ctx, ref);
    if (!pdf_is_indirect(ctx, ref) || num <= 0 || num >= pdf_xref_len(ctx, doc)) return false;
    const pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, doc, num);
    return entry->type == 'n' || entry->type == 'o';
}

// Whether the tree from root lists something other than pages and tree
// nodes where it should list them (a kid that is a font, kids that are no
// array); the page objects it reaches go to reached. An entry the file
// lacks is no such break (its page stands in as damaged), nor is a tree
// that holds itself (its pages cannot be read).
bool TreeBroken(fz_context* ctx, pdf_document* doc, pdf_obj* root, std::unordered_set<int>& reached) {
    if (!IsTreeNode(ctx, root)) return true;
    bool broken = false;
    for (pdf_obj* node : TreeNodes(ctx, root)) {
        pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        if (!pdf_is_array(ctx, kids)) broken = true;
        for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i) {
            pdf_obj* kid = pdf_array_get(ctx, kids, i);
            if (pdf_is_dict(ctx, kid) && IsTreeNode(ctx, kid)) continue;
            if (pdf_is_dict(ctx, kid) && IsPageObject(ctx, kid))
                reached.insert(pdf_to_num(ctx, kid));
            else if (pdf_is_dict(ctx, kid) || (HeldByFile(ctx, doc, kid) && pdf_resolve_indirect(ctx, kid)))
                broken = true;
        }
    }
    return broken;
}

// The page objects of the file that no tree node reaches, by their place
// in the file, as readers find them when they rebuild a tree.
std::vector<std::pair<int64_t, int>> UnreachedPages(fz_context* ctx, pdf_document* doc,
                                                     const std::unordered_set<int>& reached) {
    std::vector<std::pair<int64_t, int>> found;
    for (int num = 1, objects = pdf_xref_len(ctx, doc); num < objects; ++num) {
        const pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, doc, num);
        if ((entry->type != 'n' && entry->type != 'o') || reached.count(num)) continue;
        pdf_obj* ref = NewReference(ctx, doc, num);
        if (!ref) continue;
        pdf_obj* obj = pdf_resolve_indirect(ctx, ref);
        if (pdf_is_dict(ctx, obj) && IsPageObject(ctx, obj))
            found.emplace_back(entry->type == 'n' ? entry->ofs : INT64_MAX, num);
        pdf_drop_obj(ctx, ref);
    }
    return found;
}

// The tree of pages: all the file's page objects under one new node, in
// the order they stand in the file. A page keeps its own parent, and with
// it what it inherits; one without a parent gets the new node.
void NewPageTree(fz_context* ctx, pdf_document* doc, const std::vector<std::pair<int64_t, int>>& pages) {
    pdf_obj* tree = nullptr;
    fz_var(tree);
    fz_try(ctx) {
        tree = pdf_add_new_dict(ctx, doc, 3);
        pdf_dict_put(ctx, tree, PDF_NAME(Type), PDF_NAME(Pages));
        pdf_obj* kids = pdf_dict_put_array(ctx, tree, PDF_NAME(Kids), static_cast<int>(pages.size()));
        for (const auto& page : pages) {
            pdf_obj* ref = pdf_new_indirect(ctx, doc, page.second, 0);
            pdf_array_push_drop(ctx, kids, ref);
            if (!pdf_is_dict(ctx, pdf_dict_get(ctx, ref, PDF_NAME(Parent))))
                pdf_dict_put(ctx, ref, PDF_NAME(Parent), tree);
        }
        pdf_dict_put_int(ctx, tree, PDF_NAME(Count), static_cast<int64_t>(pages.size()));
        pdf_dict_put(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages), tree);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, tree);
    }
    fz_catch(ctx) {
        fz_warn(ctx, "page tree: %s", fz_caught_message(ctx));
    }
}

// A page tree that lists something other than pages where its pages
// should be, while the file holds page objects it does not reach, is
// rebuilt from the file's page objects, as readers rebuild it.
void RebuildBrokenPageTree(fz_context* ctx, pdf_document* doc) {
    pdf_obj* root = TrailerEntry(ctx, doc, "Root/Pages");
    if (!pdf_is_dict(ctx, root)) return;
    std::vector<std::pair<int64_t, int>> pages;
    try {
        std::unordered_set<int> reached;
        if (!TreeBroken(ctx, doc, root, reached)) return;
        pages = UnreachedPages(ctx, doc, reached);
        if (pages.empty()) return;
        for (int num : reached) {
            const pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, doc, num);
            pages.emplace_back(entry->type == 'n' ? entry->ofs : INT64_MAX, num);
        }
        std::sort(pages.begin(), pages.end());
    } catch (...) {
        return;
    }
    NewPageTree(ctx, doc, pages);
}

void FillPageTree(fz_context* ctx, pdf_document* doc) {
    pdf_obj* root = TrailerEntry(ctx, doc, "Root/Pages");
    if (!root) return;
    std::vector<pdf_obj*> nodes;
    try {
        nodes = TreeNodes(ctx, root);
    } catch (...) {
        return;
    }
    int budget = kMaxStandIns;
    for (pdf_obj* node : nodes) {
        budget -= FillNodeQuietly(ctx, doc, node, budget);
        if (budget <= 0) break;
    }
}

// ---- Optional content membership ----

bool IsMembership(fz_context* ctx, pdf_obj* obj);
// What a membership makes of its content. An expression nested past
// kMaxExpressionDepth is not evaluated: its content stays hidden, as the
// author who wrote a condition for it meant some of it to be, and its page
// says so.
enum EVisibility { kShown, kHidden, kTooDeep };
EVisibility MembershipVisible(fz_context* ctx, pdf_document* doc, pdf_obj* ocmd);

// The values of the membership dictionaries that stand as another's group
// (the library follows such chains), while the file's are valued: each is
// valued once, where the library walked the whole chain below every
// membership of it, and each step past every membership above it, so that
// a chain of n took some n * n * n steps before any page was read.
struct CMembershipValues {
    std::unordered_map<pdf_obj*, bool> known;
    std::unordered_set<pdf_obj*> open;  // being valued: a cycle
    int depth = 0;
};
thread_local CMembershipValues* t_values = nullptr;

// How many memberships may stand as one another's groups, nested, in one
// evaluation; deeper, the content is hidden, as its author hid it behind them.
const int kMaxNestedMemberships = 256;

bool GroupOn(fz_context* ctx, pdf_document* doc, pdf_obj* group) {
    if (t_values && IsMembership(ctx, group)) {
        pdf_obj* key = pdf_resolve_indirect(ctx, group);
        const auto at = t_values->known.find(key);
        if (at != t_values->known.end()) return at->second;
        if (t_values->open.count(key) || t_values->depth >= kMaxNestedMemberships) return false;
        t_values->open.insert(key);
        ++t_values->depth;
        // A nested membership too deep to evaluate hides what it holds.
        const bool value = MembershipVisible(ctx, doc, key) == kShown;
        --t_values->depth;
        t_values->open.erase(key);
        t_values->known.emplace(key, value);
        return value;
    }
    int hidden = 0;
    fz_var(hidden);
    fz_try(ctx) {
        hidden = pdf_is_ocg_hidden(ctx, doc, nullptr, "View", group);
    }
    fz_catch(ctx) {
        hidden = 0;
    }
    return !hidden;
}

// The deepest visibility expression evaluated, in nested arrays less one:
// real documents nest a few, and /And nested 33 deep is still a condition.
constexpr int kMaxExpressionDepth = 32;
// The most operands one expression takes: arrays shared by reference, each
// level naming the next twice, would otherwise take 2^32 steps.
constexpr long kMaxExpressionSteps = 100000;

// A visibility expression: a group, or [/And|/Or|/Not operand ...]. Broken,
// an expression counts as shown (no effect).
EVisibility Expression(fz_context* ctx, pdf_document* doc, pdf_obj* expr, int depth, long& steps) {
    if (++steps > kMaxExpressionSteps) return kTooDeep;
    if (pdf_is_dict(ctx, expr)) return GroupOn(ctx, doc, expr) ? kShown : kHidden;
    if (!pdf_is_array(ctx, expr)) return kShown;
    if (depth > kMaxExpressionDepth) return kTooDeep;
    const char* op = pdf_to_name(ctx, pdf_array_get(ctx, expr, 0));
    const int len = pdf_array_len(ctx, expr);
    if (!std::strcmp(op, "Not")) {
        if (len < 2) return kShown;
        const EVisibility inner = Expression(ctx, doc, pdf_array_get(ctx, expr, 1), depth + 1, steps);
        return inner == kTooDeep ? kTooDeep : inner == kShown ? kHidden : kShown;
    }
    const bool all = !std::strcmp(op, "And");
    if (!all && std::strcmp(op, "Or")) return kShown;
    // Every operand is looked at: one too deep anywhere decides.
    bool any = false, every = true;
    for (int i = 1; i < len; ++i) {
        const EVisibility value = Expression(ctx, doc, pdf_array_get(ctx, expr, i), depth + 1, steps);
        if (value == kTooDeep) return kTooDeep;
        any = any || value == kShown;
        every = every && value == kShown;
    }
    return (all ? every : any) ? kShown : kHidden;
}

// Whether a membership dictionary shows its content: its expression when
// it has one, else its policy over its groups (AnyOn by default). One
// without groups has no effect.
EVisibility MembershipVisible(fz_context* ctx, pdf_document* doc, pdf_obj* ocmd) {
    pdf_obj* ve = pdf_dict_get(ctx, ocmd, PDF_NAME(VE));
    long steps = 0;
    if (pdf_is_array(ctx, ve)) return Expression(ctx, doc, ve, 0, steps);
    pdf_obj* ocgs = pdf_dict_get(ctx, ocmd, PDF_NAME(OCGs));
    std::vector<pdf_obj*> groups;
    if (pdf_is_dict(ctx, ocgs)) groups.push_back(ocgs);
    for (int i = 0, n = pdf_array_len(ctx, ocgs); i < n; ++i)
        if (pdf_is_dict(ctx, pdf_array_get(ctx, ocgs, i))) groups.push_back(pdf_array_get(ctx, ocgs, i));
    if (groups.empty()) return kShown;
    int on = 0;
    for (pdf_obj* group : groups) on += GroupOn(ctx, doc, group) ? 1 : 0;
    const int count = static_cast<int>(groups.size());
    pdf_obj* policy = pdf_dict_get(ctx, ocmd, PDF_NAME(P));
    bool shown = on > 0;
    if (pdf_name_eq(ctx, policy, PDF_NAME(AllOn))) shown = on == count;
    if (pdf_name_eq(ctx, policy, PDF_NAME(AnyOff))) shown = on < count;
    if (pdf_name_eq(ctx, policy, PDF_NAME(AllOff))) shown = on == 0;
    return shown ? kShown : kHidden;
}

bool IsMembership(fz_context* ctx, pdf_obj* obj) {
    return pdf_is_dict(ctx, obj) && pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), PDF_NAME(OCMD));
}

// The membership dictionaries held in obj's direct dictionaries and arrays
// (a page's resources' properties, a form's /OC), a few levels deep; the
// indirect ones are found as objects of their own.
void CollectMemberships(fz_context* ctx, pdf_obj* obj, int depth, std::vector<pdf_obj*>& out) {
    if (depth > 4) return;
    if (IsMembership(ctx, obj)) {
        out.push_back(obj);
        return;
    }
    if (pdf_is_dict(ctx, obj)) {
        for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i) {
            pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
            if (!pdf_is_indirect(ctx, value)) CollectMemberships(ctx, value, depth + 1, out);
        }
    } else if (pdf_is_array(ctx, obj)) {
        for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i) {
            pdf_obj* value = pdf_array_get(ctx, obj, i);
            if (!pdf_is_indirect(ctx, value)) CollectMemberships(ctx, value, depth + 1, out);
        }
    }
}

std::vector<pdf_obj*> Memberships(fz_context* ctx, pdf_document* doc) {
    std::vector<pdf_obj*> found;
    const int objects = pdf_xref_len(ctx, doc);
    for (int num = 1; num < objects; ++num) {
        // A cancel leaves the file as it is; the caller looks again.
        if ((num & 1023) == 0 && StopRequested()) break;
        pdf_obj* ref = NewReference(ctx, doc, num);
        if (!ref) continue;
        pdf_obj* obj = pdf_resolve_indirect(ctx, ref);
        if (pdf_is_dict(ctx, obj) || pdf_is_array(ctx, obj)) CollectMemberships(ctx, obj, 0, found);
        pdf_drop_obj(ctx, ref);
    }
    return found;
}

// The name of the group that hides the content of the memberships too deep
// to evaluate, by which a page finds that it held one.
const char kTooDeepGroup[] = "hidden: its visibility expression is too deep to evaluate";

// A group of our own that the default configuration turns off, for the
// membership dictionaries that hide their content.
pdf_obj* AddHiddenGroup(fz_context* ctx, pdf_document* doc, pdf_obj* properties, const char* name) {
    pdf_obj* group = pdf_new_dict(ctx, doc, 2);
    fz_try(ctx) {
        pdf_dict_put(ctx, group, PDF_NAME(Type), PDF_NAME(OCG));
        pdf_dict_put_text_string(ctx, group, PDF_NAME(Name), name);
        pdf_obj* all = pdf_dict_get(ctx, properties, PDF_NAME(OCGs));
        if (!pdf_is_array(ctx, all)) all = pdf_dict_put_array(ctx, properties, PDF_NAME(OCGs), 1);
        pdf_array_push(ctx, all, group);
        pdf_obj* config = pdf_dict_get(ctx, properties, PDF_NAME(D));
        if (!pdf_is_dict(ctx, config)) config = pdf_dict_put_dict(ctx, properties, PDF_NAME(D), 1);
        pdf_obj* off = pdf_dict_get(ctx, config, PDF_NAME(OFF));
        if (!pdf_is_array(ctx, off)) off = pdf_dict_put_array(ctx, config, PDF_NAME(OFF), 1);
        pdf_array_push(ctx, off, group);
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, group);
        fz_rethrow(ctx);
    }
    return group;
}

// The library reads the groups' states once; it reads them again with the
// groups added.
void RereadGroups(fz_context* ctx, pdf_document* doc) {
    pdf_drop_ocg(ctx, doc);
    doc->ocg = nullptr;
    pdf_read_ocg(ctx, doc);
}

void EvaluateMemberships(fz_context* ctx, pdf_document* doc) {
    pdf_obj* properties = TrailerEntry(ctx, doc, "Root/OCProperties");
    if (!pdf_is_dict(ctx, properties)) return;
    std::vector<pdf_obj*> memberships;
    std::vector<EVisibility> visible;
    CMembershipValues values;
    try {
        memberships = Memberships(ctx, doc);
        // Every value is taken before any dictionary changes. A chain of
        // memberships, each the group of the one before, is valued from its
        // end, so that none waits on the one below it.
        t_values = &values;
        for (pdf_obj* ocmd : memberships) {
            if (StopRequested()) break;
            std::vector<pdf_obj*> chain;
            std::unordered_set<pdf_obj*> inChain;
            for (pdf_obj* at = pdf_dict_get(ctx, ocmd, PDF_NAME(OCGs)); IsMembership(ctx, at);
                 at = pdf_dict_get(ctx, at, PDF_NAME(OCGs))) {
                pdf_obj* key = pdf_resolve_indirect(ctx, at);
                if (values.known.count(key) || !inChain.insert(key).second) break;
                chain.push_back(key);
            }
            for (auto at = chain.rbegin(); at != chain.rend(); ++at) GroupOn(ctx, doc, *at);
            visible.push_back(MembershipVisible(ctx, doc, ocmd));
        }
        t_values = nullptr;
    } catch (...) {
        t_values = nullptr;
        return;
    }
    // A cancelled job reads no page: the file stays as it is.
    if (visible.size() < memberships.size() || StopRequested()) return;
    if (memberships.empty()) return;
    pdf_obj* hidden = nullptr;
    pdf_obj* tooDeep = nullptr;
    fz_var(hidden);
    fz_var(tooDeep);
    fz_try(ctx) {
        for (size_t i = 0; i < memberships.size(); ++i) {
            pdf_obj* ocmd = memberships[i];
            pdf_dict_del(ctx, ocmd, PDF_NAME(VE));
            pdf_dict_del(ctx, ocmd, PDF_NAME(P));
            if (visible[i] == kShown) {
                // Without its type the library takes it for no condition.
                pdf_dict_del(ctx, ocmd, PDF_NAME(Type));
                continue;
            }
            if (visible[i] == kTooDeep) {
                if (!tooDeep) tooDeep = AddHiddenGroup(ctx, doc, properties, kTooDeepGroup);
                pdf_dict_put(ctx, ocmd, PDF_NAME(OCGs), tooDeep);
                continue;
            }
            if (!hidden) hidden = AddHiddenGroup(ctx, doc, properties, "hidden by its membership");
            pdf_dict_put(ctx, ocmd, PDF_NAME(OCGs), hidden);
        }
        if (hidden || tooDeep) RereadGroups(ctx, doc);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, hidden);
        pdf_drop_obj(ctx, tooDeep);
    }
    fz_catch(ctx) {
        fz_warn(ctx, "optional content: %s", fz_caught_message(ctx));
    }
}

// The group of kTooDeepGroup, added when the document has none. Throws as
// the library does.
pdf_obj* FindTooDeepGroup(fz_context* ctx, pdf_document* doc, pdf_obj* properties, bool& added) {
    pdf_obj* all = pdf_dict_get(ctx, properties, PDF_NAME(OCGs));
    for (int i = 0, n = pdf_array_len(ctx, all); i < n; ++i) {
        pdf_obj* group = pdf_array_get(ctx, all, i);
        if (!pdf_is_indirect(ctx, group) && !std::strcmp(pdf_dict_get_text_string(ctx, group, PDF_NAME(Name)), kTooDeepGroup))
            return group;
    }
    pdf_obj* group = AddHiddenGroup(ctx, doc, properties, kTooDeepGroup);
    pdf_drop_obj(ctx, group);  // held by the properties
    added = true;
    return group;
}

// Whether a membership is one of those hidden as too deep.
bool IsTooDeep(fz_context* ctx, pdf_obj* ocmd) {
    pdf_obj* group = pdf_dict_get(ctx, ocmd, PDF_NAME(OCGs));
    return pdf_is_dict(ctx, group) && !pdf_is_indirect(ctx, group) &&
           !std::strcmp(pdf_dict_get_text_string(ctx, group, PDF_NAME(Name)), kTooDeepGroup);
}

// Whether ref names an object the file holds that the library cannot load,
// as it cannot an expression nested past what its parser takes.
bool Unloadable(fz_context* ctx, pdf_document* doc, pdf_obj* ref) {
    if (!pdf_is_indirect(ctx, ref)) return false;
    const int num = pdf_to_num(ctx, ref);
    if (num <= 0 || num >= pdf_xref_len(ctx, doc)) return false;
    int bad = 0;
    fz_var(bad);
    fz_try(ctx) {
        const pdf_xref_entry* entry = pdf_get_xref_entry_no_null(ctx, doc, num);
        bad = (entry->type == 'n' || entry->type == 'o') && !pdf_resolve_indirect(ctx, ref);
    }
    fz_catch(ctx) {
        bad = 0;
    }
    return bad != 0;
}

// A membership standing for one that cannot be read: hidden as too deep.
// Caller owns the result.
pdf_obj* NewTooDeepMembership(fz_context* ctx, pdf_document* doc, pdf_obj* group) {
    pdf_obj* dict = pdf_new_dict(ctx, doc, 2);
    fz_try(ctx) {
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(OCMD));
        pdf_dict_put(ctx, dict, PDF_NAME(OCGs), group);
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, dict);
        fz_rethrow(ctx);
    }
    return dict;
}

// ---- Forms nested too deep, images that cannot be read ----

// What stands for a left-out XObject: the library skips an XObject of a
// subtype it does not know, with a warning that names the subtype, which
// says why.
const char kNestedTooDeep[] = "NestedTooDeep";
const char kUnreadable[] = "Unreadable";

pdf_obj* NewLeftOut(fz_context* ctx, pdf_document* doc, const char* why) {
    pdf_obj* dict = pdf_new_dict(ctx, doc, 2);
    fz_try(ctx) {
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put_name(ctx, dict, PDF_NAME(Subtype), why);
    }
    fz_catch(ctx) {
        pdf_drop_obj(ctx, dict);
        fz_rethrow(ctx);
    }
    return dict;
}

bool Replace(fz_context* ctx, pdf_document* doc, pdf_obj* dict, pdf_obj* key, const char* why) {
    int done = 0;
    fz_var(done);
    fz_try(ctx) {
        pdf_dict_put_drop(ctx, dict, key, NewLeftOut(ctx, doc, why));
        done = 1;
    }
    fz_catch(ctx) {
        done = 0;
    }
    return done != 0;
}

// Image parameters the library may refuse to load or decode. Only such an
// image is loaded ahead of its drawing, so that ordinary images cost
// nothing more.
bool OddImage(fz_context* ctx, pdf_obj* image) {
    const int w = pdf_dict_get_int(ctx, image, PDF_NAME(Width));
    const int h = pdf_dict_get_int(ctx, image, PDF_NAME(Height));
    if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return true;
    pdf_obj* bpc = pdf_dict_get(ctx, image, PDF_NAME(BitsPerComponent));
    const int bits = pdf_to_int(ctx, bpc);
    if (bpc && bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) return true;
    pdf_obj* filter = pdf_dict_get(ctx, image, PDF_NAME(Filter));
    if (pdf_is_array(ctx, filter)) filter = pdf_array_get(ctx, filter, pdf_array_len(ctx, filter) - 1);
    if (pdf_name_eq(ctx, filter, PDF_NAME(JPXDecode))) return true;  // decoded when it is loaded
    pdf_obj* params = pdf_dict_get(ctx, image, PDF_NAME(DecodeParms));
    if (pdf_is_array(ctx, params)) params = pdf_array_get(ctx, params, pdf_array_len(ctx, params) - 1);
    pdf_obj* columns = pdf_dict_get(ctx, params, PDF_NAME(Columns));
    if (columns && pdf_to_int(ctx, columns) != w) return true;
    return false;
}

// Whether the library fails to load the image or to decode its first rows.
bool ImageUnreadable(fz_context* ctx, pdf_document* doc, pdf_obj* image) {
    fz_image* loaded = nullptr;
    fz_pixmap* rows = nullptr;
    int bad = 0;
    fz_var(loaded);
    fz_var(rows);
    fz_var(bad);
    fz_try(ctx) {
        loaded = pdf_load_image(ctx, doc, image);
        fz_irect first = fz_make_irect(0, 0, loaded->w, loaded->h < 16 ? loaded->h : 16);
        int w = 0, h = 0;
        rows = fz_get_pixmap_from_image(ctx, loaded, &first, nullptr, &w, &h);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, rows);
        fz_drop_image(ctx, loaded);
    }
    fz_catch(ctx) {
        bad = 1;
    }
    return bad != 0;
}

bool CheckImage(fz_context* ctx, pdf_document* doc, pdf_obj* image) {
    bool odd = OddImage(ctx, image);
    for (pdf_obj* key : {PDF_NAME(SMask), PDF_NAME(Mask)}) {
        pdf_obj* mask = pdf_dict_get(ctx, image, key);
        if (!odd && pdf_is_stream(ctx, mask)) odd = OddImage(ctx, mask);
    }
    return !odd || !ImageUnreadable(ctx, doc, image);
}

// ---- Content that decodes past the page's bound ----

// The key that marks a content stream cut at the bound, so that every
// reading of its page says so.
const char kCutContent[] = "FolvaneCutAtTheContentBound";

// The deepest the graphics state of one content stream is saved (q): the
// library keeps a copy of the state for each level, some 170 bytes, and a
// stream of nothing but q, a few kilobytes compressed twice, took gigabytes.
// Real pages nest a few levels, and producers that never restore, some
// thousands.
constexpr int kMaxSaveNesting = 100000;

// Follows the operators of a content stream as its bytes are decoded, for
// the offset of the q that saves the graphics state past kMaxSaveNesting.
// Strings, comments and inline images are passed over; what it takes for
// an operator is only ever looked at for q and Q.
struct CSaveNesting {
    enum EState { kToken, kString, kEscape, kComment, kImage };
    EState state = kToken;
    int strings = 0;        // open parentheses in a string
    int depth = 0;
    char token[3] = {0, 0, 0};  // the first letters of the token read, and its length past them
    int length = 0;
    long long start = 0;    // the offset of the token read
    long long cutAt = -1;   // where the content is cut, or -1
    int imageEnd = 0;       // the letters of "EI" matched after an inline image's data

    static bool Regular(unsigned char c) {
        return !(c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0 || c == '(' || c == ')' ||
                 c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%');
    }

    void EndToken() {
        if (length == 1 && token[0] == 'q' && ++depth > kMaxSaveNesting && cutAt < 0) cutAt = start;
        if (length == 1 && token[0] == 'Q' && depth > 0) --depth;
        if (length == 2 && token[0] == 'I' && token[1] == 'D') {
            state = kImage;
            imageEnd = 0;
        }
        length = 0;
    }

    void Feed(const unsigned char* p, size_t n, long long offset) {
        for (size_t i = 0; i < n && cutAt < 0; ++i) {
            const unsigned char c = p[i];
            switch (state) {
                case kEscape: state = kString; break;
                case kString:
                    if (c == '\\') state = kEscape;
                    else if (c == '(') ++strings;
                    else if (c == ')' && --strings == 0) state = kToken;
                    break;
                case kComment:
                    if (c == '\n' || c == '\r') state = kToken;
                    break;
                case kImage:
                    // Its data ends at EI standing alone.
                    if (imageEnd == 2 && !Regular(c)) state = kToken;
                    else if (imageEnd == 1 && c == 'I') imageEnd = 2;
                    else if (c == 'E' && (i == 0 || !Regular(p[i - 1]))) imageEnd = 1;
                    else imageEnd = 0;
                    break;
                case kToken:
                    if (Regular(c)) {
                        if (length == 0) start = offset + static_cast<long long>(i);
                        if (length < 2) token[length] = static_cast<char>(c);
                        ++length;
                        break;
                    }
                    if (length) EndToken();
                    if (c == '(') {
                        state = kString;
                        strings = 1;
                    } else if (c == '%') {
                        state = kComment;
                    }
                    break;
            }
        }
    }
};

// The bytes stream decodes to, counted up to limit + 1 at most, or, when
// the stream saves the graphics state too deep, the offset where it does
// (nested set). stopped is set when the job was cancelled before the count
// ended. A stream that fails to decode counts what it gave.
long long DecodedLength(fz_context* ctx, pdf_obj* stream, long long limit, int* stopped, int* nested) {
    fz_stream* stm = nullptr;
    long long total = 0;
    int stop = 0;
    unsigned char chunk[1 << 15];
    CSaveNesting saves;
    fz_var(stm);
    fz_var(total);
    fz_var(stop);
    fz_try(ctx) {
        stm = pdf_open_stream(ctx, stream);
        for (;;) {
            const size_t n = fz_read(ctx, stm, chunk, sizeof chunk);
            if (n == 0) break;
            saves.Feed(chunk, n, total);
            total += static_cast<long long>(n);
            if (saves.cutAt >= 0 || total > limit) break;
            if (StopRequested()) {
                stop = 1;
                break;
            }
        }
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, stm);
    }
    fz_catch(ctx) {
        // As far as it decoded.
    }
    *stopped = stop;
    *nested = saves.cutAt >= 0;
    return saves.cutAt >= 0 ? saves.cutAt : total;
}

// The key that holds what a content stream decodes to, once counted: every
// reading of a page would decode its content once more before the library
// decodes it.
const char kContentLength[] = "FolvaneDecodedLength";

// Why a content stream was cut, as its mark says.
enum ECut { kCutAtTheBound = 1, kCutSavedTooDeep = 2 };

// Replaces the stream's data by its first keep decoded bytes, marked as
// cut for why. False when the library could not.
bool CutContent(fz_context* ctx, pdf_document* doc, pdf_obj* stream, long long keep, int why) {
    fz_stream* stm = nullptr;
    fz_buffer* kept = nullptr;
    int done = 0;
    fz_var(stm);
    fz_var(kept);
    fz_var(done);
    fz_try(ctx) {
        kept = fz_new_buffer(ctx, keep > 0 ? static_cast<size_t>(keep) : 1);
        if (keep > 0) {
            stm = pdf_open_stream(ctx, stream);
            kept->len = fz_read(ctx, stm, kept->data, static_cast<size_t>(keep));
        }
        pdf_update_stream(ctx, doc, stream, kept, 0);
        pdf_dict_puts_drop(ctx, stream, kCutContent, pdf_new_int(ctx, why));
        done = 1;
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, stm);
        fz_drop_buffer(ctx, kept);
    }
    fz_catch(ctx) {
        done = 0;
    }
    return done != 0;
}

// A holder of resources (the page, a form, a pattern, a Type 3 font, an
// appearance stream, a soft mask's group) at its nesting level.
struct CHolder {
    pdf_obj* obj;
    int level;
};

// Walks the resources of pages: for the document, cutting its forms nested
// too deep (the library recurses into them already when it loads a page);
// for one page, leaving out its unreadable images.
class CPageWalk {
public:
    enum EWhat { kCutForms, kCheckImages };
    CPageWalk(fz_context* ctx, pdf_document* doc, EWhat what) : m_ctx(ctx), m_doc(doc), m_what(what) {}
    ~CPageWalk() {
        if (m_cut)
            fz_warn(m_ctx, "XObject forms nested more than %d deep were left out (%d)", kMaxFormNesting, m_cut);
        if (m_cutContent)
            fz_warn(m_ctx, "content past the %d MB the page may decode to was left out (%d streams cut)",
                    static_cast<int>(kMaxPageContentBytes >> 20), m_cutContent);
        if (m_cutSaves)
            fz_warn(m_ctx, "content that saves the graphics state more than %d deep was left out from there (%d "
                    "streams cut)", kMaxSaveNesting, m_cutSaves);
        if (m_cutPatterns)
            fz_warn(m_ctx, "patterns nested more than %d deep were left out (%d)", kMaxFormNesting, m_cutPatterns);
        if (m_tooDeep)
            fz_warn(m_ctx, "optional content whose visibility expression is nested more than %d deep, too deep to "
                    "evaluate, was hidden (%d)", kMaxExpressionDepth + 1, m_tooDeep);
    }

    // Whether the walk added a group the library must read.
    bool GroupsAdded() const { return m_groupAdded; }

    void Run(pdf_obj* page) {
        pdf_obj* contents = pdf_dict_get(m_ctx, page, PDF_NAME(Contents));
        if (pdf_is_array(m_ctx, contents)) {
            for (int i = 0, n = pdf_array_len(m_ctx, contents); i < n; ++i) Content(pdf_array_get(m_ctx, contents, i));
        } else {
            Content(contents);
        }
        pdf_obj* resources = InheritedResources(m_ctx, page);
        Resources(resources, 0);
        pdf_obj* annots = pdf_dict_get(m_ctx, page, PDF_NAME(Annots));
        for (int i = 0, n = pdf_array_len(m_ctx, annots); i < n; ++i) {
            pdf_obj* normal = pdf_dict_getp(m_ctx, pdf_array_get(m_ctx, annots, i), "AP/N");
            if (pdf_is_stream(m_ctx, normal)) {
                Visit(normal, 1);
            } else {
                for (int j = 0, m = pdf_dict_len(m_ctx, normal); j < m; ++j) Visit(pdf_dict_get_val(m_ctx, normal, j), 1);
            }
        }
        while (!m_pending.empty() && m_steps < kMaxSteps) {
            const CHolder holder = m_pending.back();
            m_pending.pop_back();
            ++m_steps;
            // A form's, a pattern's or an appearance's own content, and a
            // Type 3 font's glyphs.
            Content(holder.obj);
            pdf_obj* glyphs = pdf_dict_get(m_ctx, holder.obj, PDF_NAME(CharProcs));
            for (int i = 0, n = pdf_dict_len(m_ctx, glyphs); i < n; ++i) Content(pdf_dict_get_val(m_ctx, glyphs, i));
            Resources(pdf_dict_get(m_ctx, holder.obj, PDF_NAME(Resources)), holder.level);
        }
    }

private:
    // A holder is walked again only when reached deeper than before, so its
    // deepest forms are cut; each is walked at most kMaxFormNesting times.
    // Past that depth every form under it is cut alike, so a holder reached
    // deeper (a pattern or a font that lists itself) counts as reached there.
    void Visit(pdf_obj* obj, int level) {
        if (!pdf_is_dict(m_ctx, obj)) return;
        if (level > kMaxFormNesting) level = kMaxFormNesting;
        const int num = pdf_to_num(m_ctx, obj);
        if (num > 0) {
            auto found = m_levels.find(num);
            if (found != m_levels.end() && found->second >= level) return;
            m_levels[num] = level;
        }
        m_pending.push_back(CHolder{obj, level});
    }

    void Resources(pdf_obj* resources, int level) {
        if (!pdf_is_dict(m_ctx, resources)) return;
        pdf_obj* xobjects = pdf_dict_get(m_ctx, resources, PDF_NAME(XObject));
        for (int i = 0, n = pdf_dict_len(m_ctx, xobjects); i < n; ++i) {
            pdf_obj* value = pdf_dict_get_val(m_ctx, xobjects, i);
            pdf_obj* subtype = pdf_dict_get(m_ctx, value, PDF_NAME(Subtype));
            if (pdf_name_eq(m_ctx, subtype, PDF_NAME(Image))) {
                if (m_what != kCheckImages) continue;
                const int num = pdf_to_num(m_ctx, value);
                if (num > 0 && !m_images_seen.insert(num).second) continue;
                // The library's own messages say why.
                if (!CheckImage(m_ctx, m_doc, value))
                    Replace(m_ctx, m_doc, xobjects, pdf_dict_get_key(m_ctx, xobjects, i), kUnreadable);
            } else if (pdf_name_eq(m_ctx, subtype, PDF_NAME(Form))) {
                if (level + 1 > kMaxFormNesting && m_what == kCutForms)
                    Replace(m_ctx, m_doc, xobjects, pdf_dict_get_key(m_ctx, xobjects, i), kNestedTooDeep);
                else
                    Visit(value, level + 1);
            } else if (m_what == kCheckImages && pdf_is_name(m_ctx, subtype) &&
                       !std::strcmp(pdf_to_name(m_ctx, subtype), kNestedTooDeep)) {
                // Cut when the document was opened; said for each page it
                // is part of.
                ++m_cut;
            }
        }
        pdf_obj* marks = pdf_dict_get(m_ctx, resources, PDF_NAME(Properties));
        for (int i = 0, n = pdf_dict_len(m_ctx, marks); i < n; ++i) {
            pdf_obj* value = pdf_dict_get_val(m_ctx, marks, i);
            if (m_what == kCheckImages) {
                const int num = pdf_to_num(m_ctx, value);
                if (IsMembership(m_ctx, value) && IsTooDeep(m_ctx, value) &&
                    (num <= 0 || m_marks_seen.insert(num).second))
                    ++m_tooDeep;
            } else if (Unloadable(m_ctx, m_doc, value)) {
                HideUnreadable(marks, pdf_dict_get_key(m_ctx, marks, i));
            }
        }
        pdf_obj* patterns = pdf_dict_get(m_ctx, resources, PDF_NAME(Pattern));
        for (int i = 0, n = pdf_dict_len(m_ctx, patterns); i < n; ++i) {
            pdf_obj* value = pdf_dict_get_val(m_ctx, patterns, i);
            if (IsLeftOut(value)) {
                if (m_what == kCheckImages) ++m_cutPatterns;
            } else if (level + 1 > kMaxFormNesting && m_what == kCutForms) {
                Replace(m_ctx, m_doc, patterns, pdf_dict_get_key(m_ctx, patterns, i), kNestedTooDeep);
            } else {
                Visit(value, level + 1);
            }
        }
        pdf_obj* fonts = pdf_dict_get(m_ctx, resources, PDF_NAME(Font));
        for (int i = 0, n = pdf_dict_len(m_ctx, fonts); i < n; ++i) {
            pdf_obj* font = pdf_dict_get_val(m_ctx, fonts, i);
            if (pdf_name_eq(m_ctx, pdf_dict_get(m_ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type3))) Visit(font, level + 1);
        }
        pdf_obj* states = pdf_dict_get(m_ctx, resources, PDF_NAME(ExtGState));
        for (int i = 0, n = pdf_dict_len(m_ctx, states); i < n; ++i) {
            pdf_obj* mask = pdf_dict_get(m_ctx, pdf_dict_get_val(m_ctx, states, i), PDF_NAME(SMask));
            Visit(pdf_dict_get(m_ctx, mask, PDF_NAME(G)), level + 1);
        }
    }

    // Counts what a content stream decodes to against the page's bound;
    // the stream that passes it keeps what the bound leaves, and those
    // after it nothing.
    void Content(pdf_obj* stream) {
        // Once the job is cancelled nothing more is decoded or cut; the
        // page's run stops at its first operator.
        if (m_what != kCheckImages || m_stopped || !pdf_is_stream(m_ctx, stream)) return;
        const int num = pdf_to_num(m_ctx, stream);
        if (num > 0 && !m_content_seen.insert(num).second) return;
        const long long left = kMaxPageContentBytes - m_contentBytes;
        if (pdf_obj* mark = pdf_dict_gets(m_ctx, stream, kCutContent)) {
            // Cut on an earlier reading of the page.
            const long long kept = pdf_to_int64(m_ctx, pdf_dict_get(m_ctx, stream, PDF_NAME(Length)));
            m_contentBytes += std::min(left, kept);
            ++(pdf_to_int(m_ctx, mark) == kCutSavedTooDeep ? m_cutSaves : m_cutContent);
            return;
        }
        if (pdf_obj* counted = pdf_dict_gets(m_ctx, stream, kContentLength)) {
            const long long known = pdf_to_int64(m_ctx, counted);
            if (known <= left) {
                m_contentBytes += known;
                return;
            }
        }
        int stopped = 0, nested = 0;
        const long long length = DecodedLength(m_ctx, stream, left, &stopped, &nested);
        if (stopped) {
            m_stopped = true;
            return;
        }
        if (nested) {
            if (CutContent(m_ctx, m_doc, stream, length, kCutSavedTooDeep)) ++m_cutSaves;
            m_contentBytes += length;
            return;
        }
        if (length <= left) {
            m_contentBytes += length;
            Remember(stream, length);
            return;
        }
        if (CutContent(m_ctx, m_doc, stream, left, kCutAtTheBound)) ++m_cutContent;
        m_contentBytes = kMaxPageContentBytes;
    }

    // Keeps what a whole stream decodes to on the stream, for the page's
    // next reading.
    void Remember(pdf_obj* stream, long long length) {
        fz_try(m_ctx) {
            pdf_dict_puts_drop(m_ctx, stream, kContentLength, pdf_new_int(m_ctx, length));
        }
        fz_catch(m_ctx) {
            // Counted again next time.
        }
    }

    // Whether obj stands for something cut as nested too deep.
    bool IsLeftOut(pdf_obj* obj) {
        pdf_obj* subtype = pdf_dict_get(m_ctx, obj, PDF_NAME(Subtype));
        return pdf_is_name(m_ctx, subtype) && !std::strcmp(pdf_to_name(m_ctx, subtype), kNestedTooDeep);
    }

    // A membership the library cannot load (it fails on an expression
    // nested past what its parser takes, and would then show the content)
    // stands in as one hidden as too deep.
    void HideUnreadable(pdf_obj* marks, pdf_obj* key) {
        pdf_obj* properties = TrailerEntry(m_ctx, m_doc, "Root/OCProperties");
        if (!pdf_is_dict(m_ctx, properties)) return;
        int added = 0;
        fz_var(added);
        fz_try(m_ctx) {
            bool fresh = false;
            pdf_obj* group = FindTooDeepGroup(m_ctx, m_doc, properties, fresh);
            added = fresh ? 1 : 0;
            pdf_dict_put_drop(m_ctx, marks, key, NewTooDeepMembership(m_ctx, m_doc, group));
        }
        fz_catch(m_ctx) {
            // Read as it is.
        }
        if (added) m_groupAdded = true;
    }

    // A bound on the walk of a page whose resources fan out without end.
    static constexpr long kMaxSteps = 1000000;
    fz_context* m_ctx;
    pdf_document* m_doc;
    EWhat m_what;
    std::vector<CHolder> m_pending;
    std::unordered_map<int, int> m_levels;
    std::unordered_set<int> m_images_seen;
    std::unordered_set<int> m_marks_seen;
    std::unordered_set<int> m_content_seen;
    long long m_contentBytes = 0;
    int m_cutContent = 0;
    int m_cutSaves = 0;
    bool m_stopped = false;
    long m_steps = 0;
    int m_cut = 0;
    int m_cutPatterns = 0;
    int m_tooDeep = 0;
    bool m_groupAdded = false;
};

// The page objects of the tree, each once.
std::vector<pdf_obj*> TreePages(fz_context* ctx, pdf_document* doc) {
    std::vector<pdf_obj*> pages;
    pdf_obj* root = TrailerEntry(ctx, doc, "Root/Pages");
    if (!root) return pages;
    std::unordered_set<int> seen;
    for (pdf_obj* node : TreeNodes(ctx, root)) {
        pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i) {
            pdf_obj* kid = pdf_array_get(ctx, kids, i);
            const int num = pdf_to_num(ctx, kid);
            if (pdf_is_dict(ctx, kid) && !IsTreeNode(ctx, kid) && (num <= 0 || seen.insert(num).second))
                pages.push_back(kid);
        }
    }
    return pages;
}

void CutDeepForms(fz_context* ctx, pdf_document* doc) {
    try {
        CPageWalk walk(ctx, doc, CPageWalk::kCutForms);
        for (pdf_obj* page : TreePages(ctx, doc)) walk.Run(page);
        if (walk.GroupsAdded()) {
            fz_try(ctx) {
                RereadGroups(ctx, doc);
            }
            fz_catch(ctx) {
                fz_warn(ctx, "optional content: %s", fz_caught_message(ctx));
            }
        }
    } catch (...) {
        // Out of memory for the walk: the pages are read as they are.
    }
}

// The offset just past the last "endobj" of the file at path, or 0 when it
// has none. Read backwards in blocks, once, only for a file the library
// could not open.
long long LastObjectEnd(const char* path) {
    static const char kEnd[] = "endobj";
    const long long kLen = sizeof(kEnd) - 1;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    long long found = 0;
    if (fseeko(f, 0, SEEK_END) == 0) {
        const long long size = ftello(f);
        const long long kBlock = 1 << 16;
        std::vector<char> block(kBlock + kLen);
        // Each block is read with the first bytes of the one after it, so a
        // word across their border is seen.
        for (long long at = size; at > 0 && found == 0;) {
            const long long start = at > kBlock ? at - kBlock : 0;
            const long long want = (at - start) + ((size - at) < kLen ? (size - at) : kLen);
            if (fseeko(f, start, SEEK_SET) != 0) break;
            const size_t got = std::fread(block.data(), 1, static_cast<size_t>(want), f);
            for (long long i = static_cast<long long>(got) - kLen; i >= 0; --i)
                if (std::memcmp(block.data() + i, kEnd, kLen) == 0) {
                    found = start + i + kLen;
                    break;
                }
            at = start;
        }
    }
    std::fclose(f);
    return found;
}

// A stream of the first `length` bytes of a file, seekable as a file is
// (the library looks for a file's end first).
struct PrefixStream {
    std::FILE* file;
    long long length;
    unsigned char buffer[8192];
};

int NextPrefix(fz_context* ctx, fz_stream* stm, size_t) {
    PrefixStream* state = static_cast<PrefixStream*>(stm->state);
    const long long left = state->length - stm->pos;
    size_t n = 0;
    if (left > 0) {
        const size_t want = left < static_cast<long long>(sizeof state->buffer) ? static_cast<size_t>(left)
                                                                                 : sizeof state->buffer;
        n = std::fread(state->buffer, 1, want, state->file);
        if (n < want && std::ferror(state->file)) fz_throw(ctx, FZ_ERROR_GENERIC, "read error");
    }
    stm->rp = state->buffer;
    stm->wp = state->buffer + n;
    stm->pos += static_cast<int64_t>(n);
    if (n == 0) return EOF;
    return *stm->rp++;
}

void SeekPrefix(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
    PrefixStream* state = static_cast<PrefixStream*>(stm->state);
    long long to = whence == SEEK_END ? state->length + offset : offset;
    if (to < 0) to = 0;
    if (to > state->length) to = state->length;
    if (fseeko(state->file, to, SEEK_SET) != 0) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek");
    stm->pos = to;
    stm->rp = stm->wp = state->buffer;
}

void DropPrefix(fz_context* ctx, void* opaque) {
    PrefixStream* state = static_cast<PrefixStream*>(opaque);
    std::fclose(state->file);
    fz_free(ctx, state);
}

fz_stream* OpenPrefix(fz_context* ctx, const char* path, long long length) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open document");
    PrefixStream* state = static_cast<PrefixStream*>(fz_malloc_no_throw(ctx, sizeof(PrefixStream)));
    if (!state) {
        std::fclose(file);
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    }
    state->file = file;
    state->length = length;
    // On failure the library releases the state through DropPrefix.
    fz_stream* stm = fz_new_stream(ctx, state, NextPrefix, DropPrefix);
    stm->seek = SeekPrefix;
    return stm;
}

// ---- Passwords ----

// Whether the library's message on a file it could not open says that the
// file's encryption is one it does not read.
bool EncryptionUnread(const char* message) {
    static const char* const kWords[] = {"unknown encryption", "unspecified encryption", "unknown crypt revision",
                                         "invalid encryption"};
    for (const char* words : kWords)
        if (std::strstr(message, words)) return true;
    return false;
}

// Whether the document's crypt filters leave its content streams and
// strings in the clear: only its embedded files are encrypted.
bool PagesInTheClear(fz_context* ctx, pdf_document* doc) {
    pdf_obj* encrypt = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt));
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, encrypt, PDF_NAME(Filter)), PDF_NAME(Standard))) return false;
    if (pdf_dict_get_int(ctx, encrypt, PDF_NAME(V)) < 4) return false;
    // A crypt filter not named is the identity.
    pdf_obj* streams = pdf_dict_get(ctx, encrypt, PDF_NAME(StmF));
    pdf_obj* strings = pdf_dict_get(ctx, encrypt, PDF_NAME(StrF));
    return (!streams || pdf_name_eq(ctx, streams, PDF_NAME(Identity))) &&
           (!strings || pdf_name_eq(ctx, strings, PDF_NAME(Identity)));
}

// The longest password prepared, in bytes; the mapping only shortens one.
constexpr size_t kMaxPreparedPassword = 4096;

// A password as the AES-256 revisions prepare it: SASLprep, as a query
// (a character unassigned in the library's Unicode tables passes), so the
// spaces other than the ASCII one become it, the characters that mean
// nothing are dropped and the rest is normalised by compatibility (a
// ligature becomes its letters). Writes the prepared password into out
// (kMaxPreparedPassword bytes); false when it cannot be prepared (no UTF-8,
// a prohibited character, mixed directions), is too long, or the
// preparation changes nothing.
bool PreparePassword(const char* password, char* out) {
    char* prepared = nullptr;
    if (stringprep_profile(password, &prepared, "SASLprep", static_cast<Stringprep_profile_flags>(0)) !=
        STRINGPREP_OK) {
        std::free(prepared);
        return false;
    }
    const size_t length = std::strlen(prepared);
    const bool usable = length + 1 < kMaxPreparedPassword && std::strcmp(prepared, password) != 0;
    if (usable) std::memcpy(out, prepared, length + 1);
    std::free(prepared);
    return usable;
}

// A file of up to this size is read into memory once and parsed from
// there: the library seeks back into the file for every object it loads and
// every form it runs, and each seek of its file stream costs two or three
// system calls (a page that runs a form a hundred thousand times made
// millions of them, a third of its time). The bound keeps the copies small:
// each worker of a job opens the file once.
constexpr long long kFileInMemoryBytes = 8LL << 20;

// The size of the file at path, or -1 when it cannot be told.
long long FileSize(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return -1;
    long long size = -1;
    if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
    std::fclose(f);
    return size;
}

// pdf_open_document, reading a small file whole first.
pdf_document* OpenWholeOrByPath(fz_context* ctx, const char* path) {
    const long long size = FileSize(path);
    if (size < 0 || size > kFileInMemoryBytes) return pdf_open_document(ctx, path);
    fz_buffer* volatile bytes = nullptr;
    fz_stream* volatile stm = nullptr;
    pdf_document* volatile doc = nullptr;
    fz_try(ctx) {
        bytes = fz_read_file(ctx, path);
        stm = fz_open_buffer(ctx, bytes);
        doc = pdf_open_document_with_stream(ctx, stm);
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, stm);
        fz_drop_buffer(ctx, bytes);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return doc;
}

}  // namespace

bool UnlockPdfDocument(fz_context* ctx, pdf_document* doc, const char* password) {
    // The library's test tries the empty password.
    if (!pdf_needs_password(ctx, doc)) return true;
    if (password && password[0]) {
        if (pdf_crypt_revision(ctx, doc->crypt) >= 5) {
            char prepared[kMaxPreparedPassword];
            const bool tried = PreparePassword(password, prepared);
            const int unlocked = tried && pdf_authenticate_password(ctx, doc, prepared);
            std::memset(prepared, 0, sizeof prepared);
            if (unlocked) return true;
        }
        if (pdf_authenticate_password(ctx, doc, password)) return true;
    }
    // Pages that need no key are read without one.
    return PagesInTheClear(ctx, doc);
}

pdf_document* OpenPdfDocument(fz_context* ctx, const char* path) {
    pdf_document* volatile doc = nullptr;
    int volatile failed = 0;
    char why[256] = "";
    fz_try(ctx) {
        doc = OpenWholeOrByPath(ctx, path);
    }
    fz_catch(ctx) {
        const int code = fz_caught(ctx);
        if (code == FZ_ERROR_MEMORY || code == FZ_ERROR_ABORT || code == FZ_ERROR_TRYLATER) fz_rethrow(ctx);
        failed = 1;
        fz_strlcpy(why, fz_caught_message(ctx), sizeof why);
    }
    if (!failed) return doc;
    // Locked by an encryption the library does not read: no part of the
    // file can be read, and a copy rebuilt without its encryption would
    // show its encrypted bytes as content.
    if (EncryptionUnread(why)) fz_throw(ctx, FZ_ERROR_GENERIC, "%s%s", kLockedUnreadable, why);
    const long long end = LastObjectEnd(path);
    if (end <= 0) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot open document");
    fz_stream* volatile part = nullptr;
    fz_try(ctx) {
        part = OpenPrefix(ctx, path, end);
        doc = pdf_open_document_with_stream(ctx, part);
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, part);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return doc;
}

void SettleDocument(fz_context* ctx, fz_document* doc) {
    pdf_document* pdf = pdf_document_from_fz_document(ctx, doc);
    if (!pdf) return;
    // What the library says about objects it cannot find is said again, for
    // the page, when the page is read.
    const CLibraryMessageScope quiet{CLibraryMessageScope::Quiet()};
    RebuildBrokenPageTree(ctx, pdf);
    FillPageTree(ctx, pdf);
    EvaluateMemberships(ctx, pdf);
    CutDeepForms(ctx, pdf);
    // The repeats of a message said here are counted here too.
    fz_flush_warnings(ctx);
}

void SettlePage(fz_context* ctx, fz_page* page) {
    pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage) return;
    try {
        CPageWalk(ctx, pdfPage->doc, CPageWalk::kCheckImages).Run(pdfPage->obj);
    } catch (...) {
        // Out of memory for the walk: the page is read as it is.
    }
    // A message said again on another reading of the page is counted with
    // this one's, not printed after it on its own.
    fz_flush_warnings(ctx);
}

}  // namespace nsPlatform
