; Self-extractor stub for zok: runs with CS = DS = SS = PSP, entry at 0x100.
; DOS starts an EXE with DS = ES = PSP, and the header makes CS = SS = PSP.
; ES stays equal to DS for the string instructions; the two places that point
; a segment register at the environment put it back before going on.
; The archiver patches the places labelled layout_*; the build reads their
; offsets from the map file. Everything from layout_small_end on belongs to
; the large form only and is reached solely through the layout_call_* sites,
; which the small form overwrites with EB 01 00.

%ifdef MAP_FILE
[map symbols MAP_FILE]
%endif

        cpu     8086
        org     0x100

PATH_LIMIT      equ 127         ; longest output path DOS can take
WINDOW_SIZE     equ 0x4000
INBUF_SIZE      equ 0x1000
CHAR_SYMBOLS    equ 510
AUX_SYMBOLS     equ 19
NOT_CONSTANT    equ 0xFFFF

; decoding table: constant symbol or NOT_CONSTANT, counts per length, symbols
T_CONST         equ 0
T_COUNTS        equ 2
T_SYMBOLS       equ 2 + 17 * 2

start:
        jmp     main

banner          db "zok self-extractor ("
layout_form_letter:
                db 'L'
                db ")", 0
layout_name_field:
                db "FILENAME.EXT", 0
layout_archive_offset:
                dw 32 + layout_large_end - start

s_rename        db "Rename to ", 0
s_broken        db "Broken file ", 0
s_header        db "Header", 0
s_write         db "Write", 0
s_crc           db " CRC", 0
s_error         db " Error", 0
s_overwrite     db "Overwrite ", 0
s_ask           db "[Y/N] ", 0
s_newline       db 13, 10, 0
s_method        db "-qz"

main:
        mov     sp, stack_top
        cld
        mov     di, bss_start       ; es = PSP, as DOS starts us
        mov     cx, bss_end - bss_start
        xor     al, al
        rep     stosb
layout_call_args:
        call    parse_args
        mov     si, banner
        call    print
open_self:

; Open our own file: the program path after the environment, else the name field.
        mov     ax, 0x3000
        int     0x21
        cmp     al, 3
        jb      .by_name
        ; the environment's strings end with an empty one; a word and the path follow
        mov     es, [0x2C]
        xor     di, di
        xor     ax, ax              ; the zero bytes the scan looks for
        mov     cx, -1              ; no limit: an environment is below 32 KiB
.env:   scasb
        je      .env_end
        repne   scasb
        jmp     .env
.env_end:
        lea     dx, [di + 2]
        push    ds
        push    es
        pop     ds                  ; ds:dx = the program path
        mov     ax, 0x3D00
        int     0x21
        pop     ds
        push    ds
        pop     es                  ; es = ds = PSP again
        jnc     .opened
.by_name:
        mov     dx, layout_name_field
        mov     ax, 0x3D00
        int     0x21
        jnc     .opened
        mov     si, s_rename
        call    print
        mov     si, layout_name_field
        call    print
        jmp     exit_1
.opened:
        mov     [archive_handle], ax
        xchg    bx, ax
        mov     ax, 0x4200
        xor     cx, cx
        mov     dx, [layout_archive_offset]
        int     0x21
        jc      broken_file

        mov     di, crc_table
        xor     bx, bx
.crc_entry:
        mov     ax, bx
        mov     cx, 8
.crc_bit:
        shr     ax, 1
        jnc     .crc_next
        xor     ax, 0xA001
.crc_next:
        loop    .crc_bit
        stosw
        inc     bl
        jnz     .crc_entry

; ---------------------------------------------------------------- members
next_member:
        mov     si, s_newline
        call    print
        call    get_byte
        jc      broken_file
        or      al, al
        jz      finish
        mov     di, header
        stosb
        mov     cl, al
        xor     ch, ch
        inc     cx
.read:  call    get_byte
        jc      header_error
        stosb
        loop    .read

        mov     si, header + 2
        mov     cl, [header]
        xor     ch, ch
        xor     ah, ah
.sum:   lodsb
        add     ah, al
        loop    .sum
        cmp     ah, [header + 1]
        jne     header_error

        ; name length N with room for the CRC: 22 + N <= H, N > 0
        mov     al, [header + 21]
        or      al, al
        jz      header_error
        add     al, 22
        jc      header_error
        cmp     al, [header]
        ja      header_error
        cmp     byte [header + 20], 0
        jne     header_error
        mov     si, header + 2
        mov     di, s_method
        mov     cx, 3
        repe    cmpsb
        jne     header_error
        cmp     byte [header + 6], '-'
        jne     header_error
        mov     al, [header + 5]
        cmp     al, '4'
        je      .method_ok
        cmp     al, '5'
        je      .method_ok
        cmp     al, '0'
        jne     header_error
        ; stored data is as long as the file
        mov     si, header + 7
        mov     di, header + 11
        mov     cx, 2
        repe    cmpsw
        jne     header_error
.method_ok:
        mov     si, header + 7
        mov     di, budget
        movsw
        movsw

        ; stored name: "\" read as "/", the byte after a lead byte left alone
        mov     si, header + 22
        mov     di, stored_name
        mov     dx, di
        mov     cl, [header + 21]
        xor     ch, ch
.name:  lodsb
        or      al, al
        jz      .name_end
        call    is_lead_byte
        jnc     .single
        stosb
        dec     cx
        jz      .name_end
        movsb
        jmp     .name_next
.single:
        cmp     al, '\'
        jne     .not_backslash
        mov     al, '/'
.not_backslash:
        stosb
        cmp     al, '/'
        je      .separator
        cmp     al, ':'
        jne     .name_next
.separator:
        mov     dx, di
.name_next:
        loop    .name
.name_end:
        mov     byte [di], 0
        mov     [name_part], dx

        cmp     word [stored_name], '!'
        jne     to_file

        mov     word [out_handle], 1
        call    decode
        call    ask
        jnc     next_member
        jmp     exit_0

to_file:
        mov     si, [name_part]
        mov     di, out_path
        call    copy_string
layout_call_path:
        call    large_path
show_name:
        call    check_path
        mov     si, out_path
        call    print
        mov     dl, ' '
        call    put_char

        cmp     byte [no_question], 0
        jne     .create
        mov     dx, out_path
        mov     ax, 0x3D00
        int     0x21
        jc      .create
        xchg    bx, ax
        mov     ah, 0x3E
        int     0x21
        mov     si, s_overwrite
        call    print
        call    ask
        jnc     .create
        call    skip_data
        jmp     next_member
.create:
        mov     dx, out_path
        mov     cx, 0x20
        mov     ah, 0x3C
        int     0x21
        jc      write_error
        mov     [out_handle], ax
        inc     byte [writing_file]
        call    decode
        ; compared while the file is open, so that bad_data closes it before deleting it
        mov     bl, [header + 21]
        xor     bh, bh
        mov     ax, [header + 22 + bx]
        cmp     ax, [crc]
        jne     bad_data
        mov     bx, [out_handle]
        mov     cx, [header + 15]
        mov     dx, [header + 17]
        mov     ax, 0x5701
        int     0x21
        mov     ah, 0x3E
        int     0x21
        dec     byte [writing_file]
layout_call_attributes:
        call    set_attributes
        jmp     next_member

finish:
layout_call_batch:
        call    run_batch
exit_0:
        mov     ax, 0x4C00
        int     0x21

; ---------------------------------------------------------------- errors
bad_data:
        mov     si, s_crc
        jmp     drop_file
write_error:
        mov     si, s_write
drop_file:
        cmp     byte [writing_file], 0
        je      error
        mov     bx, [out_handle]
        mov     ah, 0x3E
        int     0x21
        mov     dx, out_path
        mov     ah, 0x41
        int     0x21
        jmp     error
broken_file:
        mov     si, s_broken
        jmp     error
header_error:
        mov     si, s_header
error:
        call    print
        mov     si, s_error
        call    print
exit_1:
        mov     si, s_newline
        call    print
        mov     ax, 0x4C01
        int     0x21

; ---------------------------------------------------------------- helpers
; si: zero-terminated text to standard output
print:  lodsb
        or      al, al
        jz      .done
        mov     dl, al
        call    put_char
        jmp     print
.done:  ret

put_char:
        mov     ah, 2
        int     0x21
        ret

; si -> di, zero included; di left on the zero
copy_string:
        lodsb
        stosb
        or      al, al
        jnz     copy_string
        dec     di
        ret

; CF set for a Shift-JIS lead byte in al
is_lead_byte:
        cmp     al, 0x80
        jb      .no
        cmp     al, 0xA0
        jb      .yes
        cmp     al, 0xE0
        jb      .no
.yes:   stc
        ret
.no:    clc
        ret

; a name that no DOS path can hold is a damaged header
check_path:
        mov     di, out_path
        mov     cx, -1
        xor     al, al
        repne   scasb
        not     cx
        dec     cx
        jz      header_error
        cmp     cx, PATH_LIMIT
        ja      header_error
        ret

; "[Y/N] " answered from standard input; CF set for N (or no answer)
ask:
        mov     si, s_ask
        call    print
.key:   mov     ax, 0x4400
        xor     bx, bx              ; standard input, kept by the call for 3Fh below
        int     0x21
        and     dl, 0x81
        cmp     dl, 0x81
        jne     .redirected
        mov     ah, 8
        int     0x21
        jmp     .got
.redirected:
        mov     ah, 0x3F
        mov     cx, 1
        mov     dx, key
        int     0x21
        jc      .no
        dec     ax
        jnz     .no
        mov     al, [key]
.got:   and     al, 0xDF
        cmp     al, 'Y'
        je      .echo
        cmp     al, 'N'
        jne     .key
.no:    mov     al, 'N'
.echo:  push    ax
        mov     dl, al
        call    put_char
        pop     ax
        cmp     al, 'Y'
        ret

; next archive byte in al; CF set at the end of the file
get_byte:
        push    bx
        mov     bx, [in_pos]
        cmp     bx, [in_len]
        jb      .have
        push    cx
        push    dx
        mov     ah, 0x3F
        mov     bx, [archive_handle]
        mov     cx, INBUF_SIZE
        mov     dx, in_buffer
        int     0x21
        pop     dx
        pop     cx
        jc      .end
        mov     [in_len], ax
        xor     bx, bx
        or      ax, ax
        jz      .end
.have:  mov     al, [in_buffer + bx]
        inc     bx
        mov     [in_pos], bx
        pop     bx
        clc
        ret
.end:   mov     word [in_len], 0
        mov     word [in_pos], 0
        pop     bx
        stc
        ret

; next byte of the member's packed data; needing more than there is means damage
member_byte:
        mov     ax, [budget]
        or      ax, [budget + 2]
        jz      bad_data
        sub     word [budget], 1
        sbb     word [budget + 2], 0
        call    get_byte
        jc      bad_data
        ret

; the rest of the member's packed data, unread
skip_data:
        mov     ax, [budget]
        or      ax, [budget + 2]
        jz      .done
        sub     word [budget], 1
        sbb     word [budget + 2], 0
        call    get_byte
        jnc     skip_data
.done:  ret

; next bit of the packed data in CF; all registers kept
get_bit:
        dec     byte [bits_left]
        jns     .have
        push    ax
        call    member_byte
        mov     [bit_byte], al
        mov     byte [bits_left], 7
        pop     ax
.have:  shl     byte [bit_byte], 1
        ret

; cl bits, most significant first, into ax
get_bits:
        xor     ax, ax
        xor     ch, ch
        jcxz    .done
.bit:   call    get_bit
        rcl     ax, 1
        loop    .bit
.done:  ret

; CF clear while output bytes remain, and one is counted off
take_one:
        mov     ax, [remaining]
        or      ax, [remaining + 2]
        jz      .none
        sub     word [remaining], 1
        sbb     word [remaining + 2], 0
        clc
        ret
.none:  stc
        ret

put_byte:
        push    bx
        mov     bx, [window_pos]
        mov     [window + bx], al
        inc     bx
        mov     [window_pos], bx
        cmp     bx, WINDOW_SIZE
        jb      .done
        call    flush
.done:  pop     bx
        ret

; the window's bytes through the CRC and out; "." after a block of a file
flush:
        push    ax
        push    bx
        push    cx
        push    dx
        push    si
        mov     cx, [window_pos]
        jcxz    .done
        mov     si, window
        mov     dx, [crc]
.crc:   lodsb
        xor     al, dl
        mov     bl, al
        xor     bh, bh
        shl     bx, 1
        mov     dl, dh
        xor     dh, dh
        xor     dx, [crc_table + bx]
        loop    .crc
        mov     [crc], dx
        mov     cx, [window_pos]
        mov     dx, window
        mov     bx, [out_handle]
        mov     ah, 0x40
        int     0x21
        jc      write_error
        cmp     byte [writing_file], 0
        je      .written
        cmp     ax, cx
        jne     write_error
        mov     dl, '.'
        call    put_char
.written:
        mov     word [window_pos], 0
.done:  pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

; ---------------------------------------------------------------- decoding
decode:
        mov     si, header + 11
        mov     di, remaining
        movsw
        movsw
        xor     ax, ax
        mov     [crc], ax
        mov     [window_pos], ax
        mov     [block_left], ax
        mov     [bits_left], al
        cmp     byte [header + 5], '0'
        jne     .huffman
.stored:
        call    take_one
        jc      .done
        call    member_byte
        call    put_byte
        jmp     .stored
.huffman:
        call    take_one
        jc      .done
        cmp     word [block_left], 0
        jne     .in_block
        call    read_block
.in_block:
        dec     word [block_left]
        mov     di, char_code
        call    decode_symbol
        cmp     ax, 256
        jae     .match
        call    put_byte
        jmp     .huffman
.match: sub     ax, 253
        xchg    dx, ax
        mov     di, aux_code
        call    decode_symbol
        mov     cx, ax
        jcxz    .distance
        dec     cx
        mov     bx, 1
        shl     bx, cl
        call    get_bits
        add     ax, bx
.distance:
        ; ax = distance - 1
        mov     bx, [window_pos]
        sub     bx, ax
        dec     bx
        mov     cx, dx
.copy:  and     bx, WINDOW_SIZE - 1
        mov     al, [window + bx]
        call    put_byte
        inc     bx
        dec     cx
        jz      .huffman
        call    take_one
        jnc     .copy
.done:  call    flush
        jmp     skip_data

read_block:
        mov     cl, 16
        call    get_bits
        mov     [block_left], ax
        mov     ax, (AUX_SYMBOLS << 8) | 5
        mov     dl, 3
        call    read_aux_lengths
        call    read_char_lengths
        mov     ax, (14 << 8) | 4
        mov     dl, 0xFF
        ; fall through

; al = count bits, ah = most entries, dl = entry after which a zero run follows
read_aux_lengths:
        mov     [count_bits], al
        mov     [max_count], ah
        mov     [special], dl
        mov     di, aux_lengths
        mov     cx, AUX_SYMBOLS
        xor     al, al
        rep     stosb
        mov     cl, [count_bits]
        call    get_bits
        mov     bl, [max_count]
        xor     bh, bh
        cmp     ax, bx
        ja      bad_data
        or      ax, ax
        jnz     .list
        mov     cl, [count_bits]
        call    get_bits
        cmp     ax, bx
        jae     bad_data
        mov     [aux_code + T_CONST], ax
        ret
.list:  mov     [entries], ax
        xor     di, di
.entry: cmp     di, [entries]
        jae     .build
        mov     cl, 3
        call    get_bits
        cmp     al, 7
        jne     .store
.ones:  call    get_bit
        jnc     .store
        inc     ax
        cmp     al, 16
        ja      bad_data
        jmp     .ones
.store: mov     [aux_lengths + di], al
        inc     di
        mov     ax, di
        cmp     al, [special]
        jne     .entry
        mov     cl, 2
        call    get_bits
        add     di, ax
        jmp     .entry
.build: mov     si, aux_lengths
        mov     cx, bx
        mov     di, aux_code
        jmp     build_code

read_char_lengths:
        mov     di, char_lengths
        mov     cx, CHAR_SYMBOLS
        xor     al, al
        rep     stosb
        mov     cl, 9
        call    get_bits
        cmp     ax, CHAR_SYMBOLS
        ja      bad_data
        or      ax, ax
        jnz     .list
        mov     cl, 9
        call    get_bits
        cmp     ax, CHAR_SYMBOLS
        jae     bad_data
        mov     [char_code + T_CONST], ax
        ret
.list:  mov     [entries], ax
        xor     bx, bx
.entry: cmp     bx, [entries]
        jae     .build
        mov     di, aux_code
        call    decode_symbol
        cmp     ax, 2
        ja      .length
        or      ax, ax
        jnz     .run_bits
        inc     ax
        jmp     .zeros
.run_bits:
        mov     cl, 4
        mov     dx, 3
        dec     ax
        jz      .run
        mov     cl, 9
        mov     dl, 20
.run:   call    get_bits
        add     ax, dx
.zeros: add     bx, ax
        cmp     bx, CHAR_SYMBOLS
        ja      bad_data
        jmp     .entry
.length:
        sub     al, 2
        mov     [char_lengths + bx], al
        inc     bx
        jmp     .entry
.build: mov     si, char_lengths
        mov     cx, CHAR_SYMBOLS
        mov     di, char_code
        ; fall through

; canonical code from cx lengths at si into the table at di; only complete codes
build_code:
        mov     word [di + T_CONST], NOT_CONSTANT
        push    cx
        push    di
        add     di, T_COUNTS
        mov     cx, 17
        xor     ax, ax
        rep     stosw
        pop     di
        pop     cx
        push    si
        push    cx
.count: lodsb
        mov     bl, al
        xor     bh, bh
        shl     bx, 1
        inc     word [di + T_COUNTS + bx]
        loop    .count
        pop     cx
        pop     si
        ; used symbols; none at all means a constant symbol 0
        push    cx
        mov     cx, 16
        mov     bx, T_COUNTS + 2
        xor     dx, dx
        mov     ax, 1
.fill:  add     dx, [di + bx]
        shl     ax, 1
        sub     ax, [di + bx]
        jc      .broken
        inc     bx
        inc     bx
        loop    .fill
        pop     cx
        or      dx, dx
        jnz     .used
        mov     [di + T_CONST], dx
        ret
.broken:
        jmp     bad_data
.used:  or      ax, ax
        jnz     .broken
        ; first slot of each length
        mov     bx, 2
        xor     ax, ax
.offsets:
        mov     [slots + bx], ax
        add     ax, [di + T_COUNTS + bx]
        inc     bx
        inc     bx
        cmp     bx, 34
        jb      .offsets
        xor     dx, dx
.place: lodsb
        or      al, al
        jz      .unused
        mov     bl, al
        xor     bh, bh
        shl     bx, 1
        push    bx
        mov     bx, [slots + bx]
        shl     bx, 1
        mov     [di + T_SYMBOLS + bx], dx
        pop     bx
        inc     word [slots + bx]
.unused:
        inc     dx
        loop    .place
        ret

; symbol of the code at di, bit by bit; ax
decode_symbol:
        mov     ax, [di + T_CONST]
        cmp     ax, NOT_CONSTANT
        jne     .done
        push    bx
        push    cx
        push    dx
        push    si
        push    di
        xor     dx, dx          ; code so far
        xor     bx, bx          ; first code of this length
        xor     si, si          ; symbols of shorter lengths
        mov     cx, 16
.bit:   inc     di
        inc     di
        call    get_bit
        rcl     dx, 1
        mov     ax, dx
        sub     ax, bx
        cmp     ax, [di + T_COUNTS]
        jb      .found
        add     si, [di + T_COUNTS]
        add     bx, [di + T_COUNTS]
        shl     bx, 1
        loop    .bit
        jmp     bad_data
.found: add     si, ax
        shl     si, 1
        pop     di
        add     si, di
        mov     ax, [si + T_SYMBOLS]
        pop     si
        pop     dx
        pop     cx
        pop     bx
.done:  ret

layout_small_end:

; ---------------------------------------------------------------- large form
s_comspec       db "COMSPEC="
s_batch         db "!.BAT", 0

; options and the output directory from the command line
parse_args:
        mov     ax, 0x3700
        int     0x21
        mov     [switch_char], dl
        mov     si, 0x81
.word:  lodsb
        cmp     al, ' '
        je      .word
        cmp     al, 9
        je      .word
        jb      .done
        cmp     al, 13
        je      .done
        cmp     al, '-'
        je      .option
        cmp     al, [switch_char]
        je      .option
        dec     si
        jmp     .directory
.option:
        lodsb
        cmp     al, ' '
        jbe     .end_option
        or      al, 0x20
        mov     di, option_x
        cmp     al, 'x'
        je      .set
        mov     di, option_a
        cmp     al, 'a'
        je      .set
        mov     di, option_batch
        cmp     al, '!'
        je      .set
        cmp     al, 'e'
        jne     .option
        jmp     .directory
.set:   mov     byte [di], 1
        jmp     .option
.end_option:
        dec     si
        jmp     .word
.directory:
        mov     di, out_dir
.copy:  lodsb
        cmp     al, ' '
        jbe     .copied
        stosb
        jmp     .copy
.copied:
        dec     si
        mov     byte [di], 0
        cmp     di, out_dir
        je      .word
        mov     al, [di - 1]
        cmp     al, '/'
        je      .word
        cmp     al, '\'
        je      .word
        cmp     al, ':'
        je      .word
        mov     ax, '\'
        stosw
        jmp     .word
.done:  ret

; out_path = output directory + stored path, kept below the directory
large_path:
        mov     byte [no_question], 0
        mov     si, out_dir
        mov     di, out_path
        call    copy_string
        mov     si, [name_part]
        cmp     byte [option_x], 0
        jne     .component
        mov     si, stored_name
        cmp     byte [si + 1], ':'
        jne     .component
        inc     si
        inc     si
.component:
        lodsb
        cmp     al, '/'
        je      .component
        or      al, al
        jz      .built
        dec     si
        cmp     al, '.'
        jne     .copy
        mov     al, [si + 1]
        cmp     al, '.'
        jne     .dot
        mov     al, [si + 2]
.dot:   or      al, al
        jz      .skip
        cmp     al, '/'
        jne     .copy
.skip:  lodsb
        or      al, al
        jz      .built
        cmp     al, '/'
        jne     .skip
        jmp     .component
.copy:  lodsb
        or      al, al
        jz      .built
        cmp     al, '/'
        je      .directory
        stosb
        jmp     .copy
.directory:
        mov     al, '\'
        stosb
        jmp     .component
.built: mov     byte [di], 0
        call    check_path

        ; the directories along the path, one by one
        mov     si, out_path
.walk:  lodsb
        or      al, al
        jz      .walked
        call    is_lead_byte
        jnc     .single
        lodsb
        or      al, al
        jz      .walked
        jmp     .walk
.single:
        cmp     al, '\'
        je      .separator
        cmp     al, '/'
        jne     .walk
.separator:
        cmp     si, out_path + 1
        je      .walk
        cmp     byte [si - 2], ':'
        je      .walk
        mov     bl, al
        mov     byte [si - 1], 0
        mov     dx, out_path
        mov     ah, 0x39
        int     0x21
        mov     [si - 1], bl
        jmp     .walk
.walked:
        cmp     byte [option_batch], 0
        je      .done
        mov     si, [name_part]
        mov     di, s_batch
.compare:
        lodsb
        cmp     al, 'a'
        jb      .upper
        cmp     al, 'z'
        ja      .upper
        and     al, 0xDF
.upper: scasb
        jne     .done
        or      al, al
        jnz     .compare
        inc     byte [no_question]
        mov     si, out_path
        mov     di, batch_path
        call    copy_string
.done:  ret

set_attributes:
        cmp     byte [option_a], 0
        je      .done
        mov     cl, [header + 19]
        and     cx, 0x27
        mov     dx, out_path
        mov     ax, 0x4301
        int     0x21
.done:  ret

; "!.BAT" through the command processor
run_batch:
        cmp     byte [batch_path], 0
        je      .done
        mov     bx, 0x1000          ; es = PSP: keep our 64 KiB, free the rest
        mov     ah, 0x4A
        int     0x21
        mov     di, command_tail + 1
        mov     ax, ' /'
        stosw
        mov     ax, 'C '
        stosw
        mov     si, batch_path
        call    copy_string
        mov     byte [di], 13
        sub     di, command_tail + 1
        xchg    ax, di
        mov     [command_tail], al
        mov     word [exec_block + 2], command_tail
        mov     word [exec_block + 6], 0x5C
        mov     word [exec_block + 10], 0x6C
        mov     [exec_block + 4], cs
        mov     [exec_block + 8], cs
        mov     [exec_block + 12], cs
        mov     es, [0x2C]          ; until .restore
        xor     di, di
.find:  cmp     byte [es:di], 0
        je      .restore
        mov     si, s_comspec
        mov     cx, 8
        repe    cmpsb
        je      .found
        dec     di
        xor     al, al
        mov     cx, -1
        repne   scasb
        jmp     .find
.found: mov     dx, di
        push    ds
        pop     es                  ; es:bx = the parameter block
        mov     bx, exec_block
        push    ds
        mov     [saved_sp], sp
        mov     ds, [0x2C]          ; ds:dx = the command processor's path
        mov     ax, 0x4B00
        int     0x21
        cli
        mov     ax, cs
        mov     ss, ax
        mov     sp, [cs:saved_sp]
        sti
        pop     ds
.restore:
        push    ds
        pop     es
.done:  ret

layout_large_end:

; ---------------------------------------------------------------- data
        section .bss
bss_start:
archive_handle  resw 1
out_handle      resw 1
writing_file    resb 1
no_question     resb 1
in_pos          resw 1
in_len          resw 1
budget          resd 1
remaining       resd 1
crc             resw 1
window_pos      resw 1
block_left      resw 1
bit_byte        resb 1
bits_left       resb 1
count_bits      resb 1
max_count       resb 1
special         resb 1
entries         resw 1
key             resb 1
name_part       resw 1
switch_char     resb 1
option_x        resb 1
option_a        resb 1
option_batch    resb 1
saved_sp        resw 1
header          resb 258
stored_name     resb 256
out_dir         resb PATH_LIMIT + 3
out_path        resb 512
batch_path      resb PATH_LIMIT + 1
command_tail    resb 136
exec_block      resw 7
slots           resw 17
aux_lengths     resb AUX_SYMBOLS
char_lengths    resb CHAR_SYMBOLS
aux_code        resb T_SYMBOLS + AUX_SYMBOLS * 2
char_code       resb T_SYMBOLS + CHAR_SYMBOLS * 2
crc_table       resw 256
bss_end:
in_buffer       resb INBUF_SIZE
window          resb WINDOW_SIZE
stack_top       equ 0xFFFE
