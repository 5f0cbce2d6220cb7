#include "Platform/PageStructure.h"

#include "Platform/LibraryMessages.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

bool GroupOn(fz_context* ctx, pdf_document* doc, pdf_obj* group) {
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

// A visibility expression: a group, or [/And|/Or|/Not operand ...]. Past a
// sane depth, or broken, an expression counts as true (no effect).
bool Expression(fz_context* ctx, pdf_document* doc, pdf_obj* expr, int depth) {
    if (pdf_is_dict(ctx, expr)) return GroupOn(ctx, doc, expr);
    if (!pdf_is_array(ctx, expr) || depth > 32) return true;
    const char* op = pdf_to_name(ctx, pdf_array_get(ctx, expr, 0));
    const int len = pdf_array_len(ctx, expr);
    if (!std::strcmp(op, "Not")) return len < 2 || !Expression(ctx, doc, pdf_array_get(ctx, expr, 1), depth + 1);
    const bool all = !std::strcmp(op, "And");
    if (!all && std::strcmp(op, "Or")) return true;
    bool any = false;
    for (int i = 1; i < len; ++i) {
        const bool value = Expression(ctx, doc, pdf_array_get(ctx, expr, i), depth + 1);
        if (all && !value) return false;
        any = any || value;
    }
    return all || any;
}

// Whether a membership dictionary shows its content: its expression when
// it has one, else its policy over its groups (AnyOn by default). One
// without groups has no effect.
bool MembershipVisible(fz_context* ctx, pdf_document* doc, pdf_obj* ocmd) {
    pdf_obj* ve = pdf_dict_get(ctx, ocmd, PDF_NAME(VE));
    if (pdf_is_array(ctx, ve)) return Expression(ctx, doc, ve, 0);
    pdf_obj* ocgs = pdf_dict_get(ctx, ocmd, PDF_NAME(OCGs));
    std::vector<pdf_obj*> groups;
    if (pdf_is_dict(ctx, ocgs)) groups.push_back(ocgs);
    for (int i = 0, n = pdf_array_len(ctx, ocgs); i < n; ++i)
        if (pdf_is_dict(ctx, pdf_array_get(ctx, ocgs, i))) groups.push_back(pdf_array_get(ctx, ocgs, i));
    if (groups.empty()) return true;
    int on = 0;
    for (pdf_obj* group : groups) on += GroupOn(ctx, doc, group) ? 1 : 0;
    const int count = static_cast<int>(groups.size());
    pdf_obj* policy = pdf_dict_get(ctx, ocmd, PDF_NAME(P));
    if (pdf_name_eq(ctx, policy, PDF_NAME(AllOn))) return on == count;
    if (pdf_name_eq(ctx, policy, PDF_NAME(AnyOff))) return on < count;
    if (pdf_name_eq(ctx, policy, PDF_NAME(AllOff))) return on == 0;
    return on > 0;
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
        pdf_obj* ref = NewReference(ctx, doc, num);
        if (!ref) continue;
        pdf_obj* obj = pdf_resolve_indirect(ctx, ref);
        if (pdf_is_dict(ctx, obj) || pdf_is_array(ctx, obj)) CollectMemberships(ctx, obj, 0, found);
        pdf_drop_obj(ctx, ref);
    }
    return found;
}

// A group of our own that the default configuration turns off, for the
// membership dictionaries that hide their content.
pdf_obj* AddHiddenGroup(fz_context* ctx, pdf_document* doc, pdf_obj* properties) {
    pdf_obj* group = pdf_new_dict(ctx, doc, 2);
    fz_try(ctx) {
        pdf_dict_put(ctx, group, PDF_NAME(Type), PDF_NAME(OCG));
        pdf_dict_put_text_string(ctx, group, PDF_NAME(Name), "hidden by its membership");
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

void EvaluateMemberships(fz_context* ctx, pdf_document* doc) {
    pdf_obj* properties = TrailerEntry(ctx, doc, "Root/OCProperties");
    if (!pdf_is_dict(ctx, properties)) return;
    std::vector<pdf_obj*> memberships;
    std::vector<char> visible;
    try {
        memberships = Memberships(ctx, doc);
        // Every value is taken before any dictionary changes.
        for (pdf_obj* ocmd : memberships) visible.push_back(MembershipVisible(ctx, doc, ocmd) ? 1 : 0);
    } catch (...) {
        return;
    }
    if (memberships.empty()) return;
    pdf_obj* hidden = nullptr;
    fz_var(hidden);
    fz_try(ctx) {
        for (size_t i = 0; i < memberships.size(); ++i) {
            pdf_obj* ocmd = memberships[i];
            pdf_dict_del(ctx, ocmd, PDF_NAME(VE));
            pdf_dict_del(ctx, ocmd, PDF_NAME(P));
            if (visible[i]) {
                // Without its type the library takes it for no condition.
                pdf_dict_del(ctx, ocmd, PDF_NAME(Type));
                continue;
            }
            if (!hidden) hidden = AddHiddenGroup(ctx, doc, properties);
            pdf_dict_put(ctx, ocmd, PDF_NAME(OCGs), hidden);
        }
        // The library reads the groups' states once; it reads them again
        // with the new group.
        if (hidden) {
            pdf_drop_ocg(ctx, doc);
            doc->ocg = nullptr;
            pdf_read_ocg(ctx, doc);
        }
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, hidden);
    }
    fz_catch(ctx) {
        fz_warn(ctx, "optional content: %s", fz_caught_message(ctx));
    }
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
    }

    void Run(pdf_obj* page) {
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
        pdf_obj* patterns = pdf_dict_get(m_ctx, resources, PDF_NAME(Pattern));
        for (int i = 0, n = pdf_dict_len(m_ctx, patterns); i < n; ++i) Visit(pdf_dict_get_val(m_ctx, patterns, i), level + 1);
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

    // A bound on the walk of a page whose resources fan out without end.
    static constexpr long kMaxSteps = 1000000;
    fz_context* m_ctx;
    pdf_document* m_doc;
    EWhat m_what;
    std::vector<CHolder> m_pending;
    std::unordered_map<int, int> m_levels;
    std::unordered_set<int> m_images_seen;
    long m_steps = 0;
    int m_cut = 0;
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

pdf_document* OpenPdfDocument(fz_context* ctx, const char* path) {
    pdf_document* volatile doc = nullptr;
    int volatile failed = 0;
    fz_try(ctx) {
        doc = OpenWholeOrByPath(ctx, path);
    }
    fz_catch(ctx) {
        const int code = fz_caught(ctx);
        if (code == FZ_ERROR_MEMORY || code == FZ_ERROR_ABORT || code == FZ_ERROR_TRYLATER) fz_rethrow(ctx);
        failed = 1;
    }
    if (!failed) return doc;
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
    FillPageTree(ctx, pdf);
    EvaluateMemberships(ctx, pdf);
    CutDeepForms(ctx, pdf);
}

void SettlePage(fz_context* ctx, fz_page* page) {
    pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage) return;
    try {
        CPageWalk(ctx, pdfPage->doc, CPageWalk::kCheckImages).Run(pdfPage->obj);
    } catch (...) {
        // Out of memory for the walk: the page is read as it is.
    }
}

}  // namespace nsPlatform
