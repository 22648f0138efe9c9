// The page's game review through zantor-annotate's own PGN reader, rules and PGN writer, compiled
// to WebAssembly (dist/zantor-review.mjs): the same game, answers and depth give the same notes
// and the same bytes as the program. The module's C functions take and give JSON text.
import createZantorReview from '../dist/zantor-review.mjs';

// Parts the positions' answers in the text the module reads (ASCII's record separator, as
// review_json.h has it); a position's lines are apart by line ends.
const ANSWER_SEPARATOR = '\x1e';

let loading = null;

/** Loads the WebAssembly module once (later calls return the same promise). */
export function loadAnnotation() {
  loading ??= createZantorReview().then(annotationOf);
  return loading;
}

// Calls an exported C function with texts (copied into the module's memory) and numbers, and
// reads its JSON answer, freeing every copy.
function callJson(module, name, texts, numbers = []) {
  const pointers = texts.map((text) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    if (pointer === 0) throw new RangeError(`no memory for a text of ${size} bytes`);
    module.stringToUTF8(text, pointer, size);
    return pointer;
  });
  try {
    const result = module[name](...pointers, ...numbers);
    try {
      return JSON.parse(module.UTF8ToString(result));
    } finally {
      module._free(result);
    }
  } finally {
    for (const pointer of pointers) module._free(pointer);
  }
}

function annotationOf(module) {
  const { defaultDepth, hashMegabytes } = callJson(module, '_zantor_review_settings', []);
  return {
    defaultDepth,
    hashMegabytes,
    readGame(pgnText) {
      return callJson(module, '_zantor_read_game', [String(pgnText)]);
    },
    annotateGame(pgnText, answers, depth) {
      if (!Array.isArray(answers)) throw new TypeError('answers must be an array, one item per position');
      if (!Number.isInteger(depth) || depth < 1)
        throw new RangeError(`depth must be a whole number from 1, not ${depth}`);
      // A line holds no line end and no separator: an engine writes neither inside a line.
      const text = answers
        .map((answer) =>
          answer === null
            ? ''
            : answer.lines.map((line) => line.replaceAll('\n', ' ').replaceAll(ANSWER_SEPARATOR, ' ')).join('\n'),
        )
        .join(ANSWER_SEPARATOR);
      const annotated = callJson(module, '_zantor_annotate_game', [String(pgnText), text], [depth]);
      if (annotated.error !== undefined) throw new RangeError(annotated.error);
      return annotated;
    },
  };
}
