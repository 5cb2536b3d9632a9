"""The engine's word-piece tokenizer, mirrored for training: the same tokens and character ranges
the engine feeds the model (white space skipped; any other non-ASCII-alphanumeric character one
token, looked up lower-cased; ASCII words split greedily into the longest pieces, later pieces
with "##"). Also the BIOES token labels of annotated character spans."""

WHITE_SPACE = set("\t\n\u000b\u000c\r \u0085\u00a0\u1680\u2028\u2029\u202f\u205f\u3000") | {
    chr(c) for c in range(0x2000, 0x200B)}

KINDS = ["PERSON", "ORG", "LOC"]
LABELS = ["O"] + [f"{p}-{k}" for k in KINDS for p in "BIES"]
SPECIALS = ["[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"]
PAD, UNK, CLS, SEP = 0, 1, 2, 3
WINDOW = 254


def _alnum(c):
    return c.isascii() and c.isalnum()


def pieces(text):
    """[(piece text as looked up, start, end, is_word)] before vocabulary lookup: characters
    (lower-cased, which may give several characters) and whole ASCII words (lower-cased; split
    against a vocabulary by `tokenize`)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in WHITE_SPACE:
            i += 1
        elif not _alnum(c):
            out.append((c.lower(), i, i + 1, False))
            i += 1
        else:
            j = i
            while j < n and _alnum(text[j]):
                j += 1
            out.append((text[i:j].lower(), i, j, True))
            i = j
    return out


def tokenize(text, vocab, longest):
    """[(id, start, end)] as the engine makes them with `vocab` (token to id; [UNK] its own
    entry, 100 when missing, as the engine's loader has it)."""
    unk = vocab.get("[UNK]", 100)
    out = []
    for piece, i, j, word in pieces(text):
        if not word:
            out.append((vocab.get(piece, unk), i, j))
            continue
        g = 0
        while g < len(piece):
            for k in range(min(len(piece), g + longest), g, -1):
                key = ("##" if g else "") + piece[g:k]
                if key in vocab:
                    out.append((vocab[key], i + g, i + k))
                    g = k
                    break
            else:
                out.append((unk, i + g, j))
                break
    return out


def token_labels(tokens, spans):
    """One label index per token: BIOES of the annotated [start, end, kind] spans, by the tokens
    each span's characters fall in; O elsewhere."""
    labels = [0] * len(tokens)
    for start, end, kind in spans:
        inside = [t for t, (_, s, e) in enumerate(tokens) if s >= start and e <= end]
        if not inside:
            continue
        if len(inside) == 1:
            labels[inside[0]] = LABELS.index(f"S-{kind}")
            continue
        for n, t in enumerate(inside):
            prefix = "B" if n == 0 else "E" if n == len(inside) - 1 else "I"
            labels[t] = LABELS.index(f"{prefix}-{kind}")
    return labels


def load_vocab(path):
    with open(path, encoding="utf-8") as f:
        vocab = {line.rstrip("\n"): i for i, line in enumerate(f)}
    return vocab, max(len(t) for t in vocab)
