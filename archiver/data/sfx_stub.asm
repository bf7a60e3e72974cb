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

; bp holds bp_base for the whole run, so that the variables around it take a
; one-byte displacement; bp addresses ss, which is our segment too.
%define var(name) bp + (name) - bp_base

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
        cld                         ; every string instruction here goes forward
        mov     di, bss_start       ; es = PSP, as DOS starts us
        mov     cx, bss_end - bss_start
        xor     ax, ax
        rep     stosb
        mov     bp, bp_base
layout_call_args:
        call    parse_args
        mov     si, banner
        call    print

; Open our own file: the program path after the environment, else the name field.
open_self:
        mov     ax, 0x3000
        int     0x21
        cmp     al, 3
        jb      .by_name
        ; the environment's strings end with an empty one; a word and the path follow
        mov     es, [0x2C]          ; until the path is open
        xor     di, di
        xor     ax, ax              ; the zero bytes the scan looks for
        mov     cx, -1              ; no limit: an environment is below 32 KiB
.env:   scasb
        je      .env_end
        repne   scasb
        jmp     .env
.env_end:
        lea     dx, [di + 2]
        push    es
        pop     ds                  ; ds:dx = the program path
        mov     ax, 0x3D00
        int     0x21
        push    ss
        pop     ds
        push    ss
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
        jmp     fail
.opened:
        mov     [var(archive_handle)], ax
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
        inc     cx                  ; the checksum, then the bytes it covers
        xor     dl, dl
.read:  call    get_byte
        jc      header_error
        stosb
        add     dl, al
        loop    .read
        ; dl = checksum + sum, so the sum matches when dl is twice the checksum
        sub     dl, [var(header + 1)]
        cmp     dl, [var(header + 1)]
        jne     header_error

        ; name length N with room for the CRC: 22 + N <= H, N > 0
        mov     al, [var(header + 21)]
        or      al, al
        jz      header_error
        add     al, 22
        jc      header_error
        cmp     al, [var(header)]
        ja      header_error
        cmp     byte [var(header + 20)], 0
        jne     header_error
        mov     si, header + 2
        mov     di, s_method
        mov     cx, 3
        repe    cmpsb
        jne     header_error
        lodsb
        cmp     byte [si], '-'
        jne     header_error
        sub     al, '4'
        cmp     al, 2               ; "4" or "5"
        jb      .method_ok
        cmp     al, '0' - '4'
        jne     header_error
        ; stored data is as long as the file
        inc     si
        mov     di, original_size
        mov     cx, 2
        repe    cmpsw
        jne     header_error
.method_ok:

        ; stored name: "\" read as "/", the byte after a lead byte left alone
        mov     si, header + 22
        mov     di, stored_name
        mov     dx, di
        mov     cl, [var(header + 21)]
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
        mov     [var(name_part)], dx

        cmp     word [stored_name], '!'
        jne     to_file

        mov     word [var(out_handle)], 1
        call    decode
        call    ask
        jnc     next_member
        jmp     exit_0

to_file:
        mov     si, [var(name_part)]
        mov     di, out_path
        call    copy_string
layout_call_path:
        call    large_path
        call    check_path
        mov     si, out_path
        call    print
        mov     dl, ' '
        call    put_char

        cmp     byte [var(no_question)], 0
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
        mov     [var(out_handle)], ax
        inc     byte [var(writing_file)]
        call    decode
        ; compared while the file is open, so that bad_data closes it before deleting it
        mov     bl, [var(header + 21)]
        xor     bh, bh
        mov     ax, [bx + header + 22]
        cmp     ax, [var(crc)]
        jne     bad_data
        mov     bx, [var(out_handle)]
        mov     cx, [var(header + 15)]
        mov     dx, [var(header + 17)]
        mov     ax, 0x5701
        int     0x21
        mov     ah, 0x3E
        int     0x21
        dec     byte [var(writing_file)]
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
header_error:
        mov     si, s_header
        jmp     error
broken_file:
        mov     si, s_broken
        jmp     error
bad_data:
        mov     si, s_crc
        jmp     drop_file
write_error:
        mov     si, s_write
drop_file:
        cmp     byte [var(writing_file)], 0
        je      error
        mov     bx, [var(out_handle)]
        mov     ah, 0x3E
        int     0x21
        mov     dx, out_path
        mov     ah, 0x41
        int     0x21
error:
        call    print
        mov     si, s_error
; si, a line end and exit code 1
fail:   call    print
        mov     si, s_newline
        call    print
        mov     ax, 0x4C01
        int     0x21

; ---------------------------------------------------------------- helpers
; si: zero-terminated text to standard output
print:  lodsb
        or      al, al
        jz      .done
        xchg    dx, ax
        call    put_char
        jmp     print
.done:  ret

; dl to standard output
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
        cmc
        jnc     .done
        cmp     al, 0xA0
        jc      .done
        cmp     al, 0xE0
        cmc
.done:  ret

; a name that no DOS path can hold is a damaged header
check_path:
        mov     di, out_path
        mov     cx, PATH_LIMIT + 1
        xor     al, al
        repne   scasb
        jne     header_error
        cmp     cl, PATH_LIMIT      ; the zero came first: an empty path
        je      header_error
        ret

; "[Y/N] " answered from standard input; CF set for N (or no answer)
ask:
        mov     si, s_ask
        call    print
.key:   mov     ax, 0x4400
        xor     bx, bx              ; standard input, kept by the call for 3Fh below
        int     0x21
        not     dl
        test    dl, 0x81            ; a device, and the console's input
        jnz     .redirected
        mov     ah, 8
        int     0x21
        jmp     .got
.redirected:
        mov     ah, 0x3F
        mov     cx, 1
        lea     dx, [var(key)]
        int     0x21
        jc      .no
        dec     ax
        jnz     .no
        mov     al, [var(key)]
.got:   and     al, 0xDF
        cmp     al, 'Y'
        je      .echo
        cmp     al, 'N'
        jne     .key
.no:    mov     al, 'N'
.echo:  mov     dl, al
        call    put_char
        cmp     dl, 'Y'
        ret

; next archive byte in al; CF set at the end of the file. Keeps the other registers.
get_byte:
        push    si
        mov     si, [var(in_next)]
        cmp     si, [var(in_end)]
        jb      .have
        push    bx
        push    cx
        push    dx
        mov     ah, 0x3F
        mov     bx, [var(archive_handle)]
        mov     cx, INBUF_SIZE
        mov     dx, in_buffer
        int     0x21
        pop     dx
        pop     cx
        pop     bx
        jnc     .read
        xor     ax, ax              ; a failed read ends the file
.read:  mov     si, in_buffer
        add     ax, si
        mov     [var(in_end)], ax
        cmp     si, ax
        jae     .end
.have:  lodsb
        mov     [var(in_next)], si
        clc
        pop     si
        ret
.end:   stc
        pop     si
        ret

; next byte of the member's packed data in al; CF set when there is none
packed_byte:
        sub     word [var(packed_left)], 1
        sbb     word [var(packed_left) + 2], 0
        jnc     get_byte
        ret

; needing more packed data than there is means damage
member_byte:
        call    packed_byte
        jc      bad_data
        ret

; the rest of the member's packed data, unread
skip_data:
        call    packed_byte
        jnc     skip_data
        ret

; next bit of the packed data in CF; all registers kept. A marker bit behind
; the byte's bits empties the buffer after the eighth.
get_bit:
        shl     word [var(bit_buffer)], 1
        jnz     .done
        push    ax
        call    member_byte
        mov     ah, al
        mov     al, 0x80
        shl     ax, 1
        mov     [var(bit_buffer)], ax
        pop     ax
.done:  ret

; cl bits, most significant first, into ax; more_bits shifts them in behind ax
get_bits:
        xor     ax, ax
more_bits:
        xor     ch, ch
        jcxz    .done
.bit:   call    get_bit
        rcl     ax, 1
        loop    .bit
.done:  ret

; CF clear while output bytes remain, and one is counted off
take_one:
        sub     word [var(output_left)], 1
        sbb     word [var(output_left) + 2], 0
        ret

; al into the window at di; a full window goes out (and spends si)
put_byte:
        stosb
        cmp     di, window + WINDOW_SIZE
        jae     flush
        ret

; the window's bytes up to di through the CRC and out; "." after a block of a file.
; Spends si.
flush:
        push    bx
        push    cx
        push    dx
        mov     si, window
        mov     cx, di
        sub     cx, si
        jcxz    .done
        mov     di, si              ; the window fills again from its start
        mov     dx, [var(crc)]
.crc:   lodsb
        xor     al, dl
        mov     bl, al
        xor     bh, bh
        shl     bx, 1
        mov     dl, dh
        xor     dh, dh
        xor     dx, [bx + crc_table]
        loop    .crc
        mov     [var(crc)], dx
        mov     dx, di
        mov     cx, si
        sub     cx, dx
        mov     bx, [var(out_handle)]
        mov     ah, 0x40
        int     0x21
        jc      write_error
        cmp     byte [var(writing_file)], 0
        je      .done
        cmp     ax, cx
        jne     write_error
        mov     dl, '.'
        call    put_char
.done:  pop     dx
        pop     cx
        pop     bx
        ret

; ---------------------------------------------------------------- decoding
; the member's data into the output; di is the window position throughout
decode:
        lea     di, [var(crc)]      ; crc, block_left and bit_buffer start at 0
        xor     ax, ax
        stosw
        stosw
        stosw
        mov     di, window
        cmp     byte [var(header + 5)], '0'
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
        ; a block count of 0 stands for 65,536 symbols
        sub     word [var(block_left)], 1
        jnc     .in_block
        call    read_block
.in_block:
        mov     si, char_code
        call    decode_symbol
        cmp     ax, 256
        jae     .match
        call    put_byte
        jmp     .huffman
.match: sub     ax, 253
        xchg    dx, ax
        mov     si, aux_code
        call    decode_symbol
        mov     cx, ax
        jcxz    .distance
        dec     cx
        mov     ax, 1               ; the leading one, then the bits after it
        call    more_bits
.distance:
        ; ax = distance - 1; the window lies on a multiple of its size
        mov     bx, di
        sub     bx, ax
        dec     bx
        mov     cx, dx
.copy:  and     bx, WINDOW_SIZE - 1
        mov     al, [bx + window]
        call    put_byte
        inc     bx
        dec     cx
        jz      .huffman
        call    take_one
        jnc     .copy
.done:  call    flush
        jmp     skip_data

; the code tables of the next block; keeps di
read_block:
        push    di
        mov     cl, 16
        call    get_bits
        dec     ax
        mov     [var(block_left)], ax
        mov     cl, 5
        mov     bx, AUX_SYMBOLS
        mov     dx, 3
        call    read_aux_lengths
        call    read_char_lengths
        mov     cl, 4
        mov     bx, 14
        mov     dx, 0xFF
        call    read_aux_lengths
        pop     di
        ret

; cl = count bits, bx = most entries, si = the code's table. ax = entries, ZF clear;
; a count of 0 makes the code the constant symbol in the next cl bits, ZF set.
read_count:
        push    cx
        call    get_bits
        pop     cx
        cmp     ax, bx
        ja      bad_data
        or      ax, ax
        jnz     .done
        call    get_bits
        cmp     ax, bx
        jae     bad_data
        mov     [si + T_CONST], ax
        xor     ax, ax
.done:  ret

; cl = count bits, bx = most entries, dx = entry after which a zero run follows
read_aux_lengths:
        mov     di, aux_lengths
        push    cx
        mov     cx, AUX_SYMBOLS
        xor     al, al
        rep     stosb
        pop     cx
        mov     si, aux_code
        call    read_count
        jz      .done
        xchg    si, ax              ; si = entries
        xor     di, di
.entry: cmp     di, si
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
.store: mov     [di + aux_lengths], al
        inc     di
        cmp     di, dx
        jne     .entry
        mov     cl, 2
        call    get_bits
        add     di, ax
        jmp     .entry
.build: mov     si, aux_lengths
        mov     cx, bx
        mov     di, aux_code
        jmp     build_code
.done:  ret

read_char_lengths:
        mov     di, char_lengths
        mov     cx, CHAR_SYMBOLS
        xor     al, al
        rep     stosb
        mov     cl, 9
        mov     bx, CHAR_SYMBOLS
        mov     si, char_code
        call    read_count
        jz      read_aux_lengths.done
        xchg    di, ax              ; di = entries
        xor     bx, bx
.entry: cmp     bx, di
        jae     .build
        mov     si, aux_code
        call    decode_symbol
        sub     ax, 2
        ja      .length
        ; 0, 1, 2 less 2: one zero, 3 + 4 bits of them, 20 + 9 bits of them
        inc     ax
        js      .one
        mov     cl, 4
        mov     dx, 3
        jz      .run
        mov     cl, 9
        mov     dl, 20
.run:   call    get_bits
        add     ax, dx
        jmp     .zeros
.one:   neg     ax
.zeros: add     bx, ax
        cmp     bx, CHAR_SYMBOLS
        ja      bad_data
        jmp     .entry
.length:
        mov     [bx + char_lengths], al
        inc     bx
        jmp     .entry
.build: mov     si, char_lengths
        mov     cx, CHAR_SYMBOLS
        mov     di, char_code
        ; fall through

; canonical code from cx lengths at si into the table at di; only complete codes
build_code:
        push    cx
        push    di
        mov     ax, NOT_CONSTANT
        stosw
        inc     ax                  ; no counts yet
        mov     cx, 17
        rep     stosw
        pop     di
        pop     cx
        push    si
        push    cx
.count: lodsb
        mov     bl, al
        xor     bh, bh
        shl     bx, 1
        inc     word [bx + di + T_COUNTS]
        loop    .count
        ; used symbols; none at all means a constant symbol 0
        mov     cx, 16
        mov     bx, T_COUNTS + 2
        xor     dx, dx
        mov     ax, 1
.fill:  add     dx, [bx + di]
        shl     ax, 1
        sub     ax, [bx + di]
        jc      .broken
        inc     bx
        inc     bx
        loop    .fill
        pop     cx
        pop     si
        or      dx, dx
        jnz     .used
        mov     [di + T_CONST], dx
        ret
.broken:
        jmp     bad_data
.used:  or      ax, ax
        jnz     .broken
        ; the symbols by length, each length in symbol order
        add     di, T_SYMBOLS
        mov     ax, 1
.length:
        push    si
        push    cx
        xor     dx, dx
.symbol:
        cmp     [si], al
        jne     .next
        xchg    ax, dx
        stosw
        xchg    ax, dx
.next:  inc     si
        inc     dx
        loop    .symbol
        pop     cx
        pop     si
        inc     ax
        cmp     al, 16
        jbe     .length
        ret

; symbol of the code whose table is at si, bit by bit, in ax; spends si
decode_symbol:
        lodsw
        cmp     ax, NOT_CONSTANT
        jne     .done
        push    bx
        push    cx
        push    dx
        push    di
        lea     bx, [si - 2]        ; the table
        push    bx
        lodsw                       ; si on the count of length 1
        xor     dx, dx              ; code so far
        xor     bx, bx              ; first code of this length
        xor     di, di              ; symbols of shorter lengths
        mov     cx, 16
.bit:   call    get_bit
        rcl     dx, 1
        mov     ax, dx
        sub     ax, bx
        cmp     ax, [si]
        jb      .found
        lodsw
        add     di, ax
        add     bx, ax
        shl     bx, 1
        loop    .bit
        jmp     bad_data
.found: add     di, ax
        shl     di, 1
        pop     bx
        mov     ax, [bx + di + T_SYMBOLS]
        pop     di
        pop     dx
        pop     cx
        pop     bx
.done:  ret

layout_small_end:

; ---------------------------------------------------------------- large form
s_comspec       db "COMSPEC="
s_batch         db "!.BAT", 0
exec_offsets    dw command_tail, 0x5C, 0x6C
option_letters  db "xa!"
option_x        db 0            ; each flag follows its letter by three places
option_a        db 0
option_batch    db 0

; options and the output directory from the command line
parse_args:
        mov     ax, 0x3700
        int     0x21
        mov     ah, dl              ; the system's switch character
        mov     si, 0x81
.word:  lodsb
        cmp     al, 13
        je      .done
        cmp     al, ' '             ; blanks, tabs and any other control character
        jbe     .word
        cmp     al, '-'
        je      .option
        cmp     al, ah
        je      .option
        dec     si
        jmp     .directory
.end_option:
        dec     si
        jmp     .word
.option:
        lodsb
        cmp     al, ' '
        jbe     .end_option
        or      al, 0x20
        mov     di, option_letters
        mov     cx, 3
        repne   scasb
        jne     .not_flag
        mov     byte [di + 2], 1
        jmp     .option
.not_flag:
        cmp     al, 'e'
        jne     .option
.directory:
        mov     di, out_dir
.copy:  lodsb
        stosb
        cmp     al, ' '
        ja      .copy
        dec     si
        dec     di                  ; on the blank: the terminator's place
        cmp     di, out_dir
        je      .copied
        mov     al, [di - 1]
        cmp     al, '/'
        je      .copied
        cmp     al, '\'
        je      .copied
        cmp     al, ':'
        je      .copied
        mov     al, '\'
        stosb
.copied:
        mov     byte [di], 0
        jmp     .word
.done:  ret

; out_path = output directory + stored path, kept below the directory
large_path:
        mov     byte [var(no_question)], 0
        mov     si, out_dir
        mov     di, out_path
        call    copy_string
        mov     si, [var(name_part)]
        cmp     byte [option_x], 0
        jne     .component
        mov     si, stored_name
        cmp     byte [si + 1], ':'
        jne     .component
        inc     si
        inc     si
        ; each component goes on at di; empty ones, "." and ".." are taken back
.component:
        mov     bx, di
.copy:  lodsb
        cmp     al, '/'
        je      .cut
        stosb
        or      al, al
        jnz     .copy
        dec     di
.cut:   mov     cx, di
        sub     cx, bx
        cmp     cx, 2
        ja      .keep
        jcxz    .drop
        cmp     byte [bx], '.'
        jne     .keep
        cmp     byte [di - 1], '.'
        jne     .keep
.drop:  mov     di, bx
        jmp     .next
.keep:  or      al, al
        jz      .built
        mov     al, '\'
        stosb
.next:  or      al, al
        jnz     .component
.built: mov     byte [di], 0
        call    check_path

        ; the directories along the path, one by one; the root and a bare drive just fail
        mov     si, out_path
.walk:  lodsb
        or      al, al
        jz      .walked
        call    is_lead_byte
        jc      .lead
        cmp     al, '\'
        je      .separator
        cmp     al, '/'
        jne     .walk
.separator:
        mov     bl, al
        mov     byte [si - 1], 0
        mov     dx, out_path
        mov     ah, 0x39
        int     0x21
        mov     [si - 1], bl
        jmp     .walk
.lead:  lodsb
        or      al, al
        jnz     .walk
.walked:
        cmp     byte [option_batch], 0
        je      .done
        mov     si, [var(name_part)]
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
        inc     byte [var(no_question)]
        ; the command processor's tail: " /C ", the batch's path, CR
        mov     di, command_tail + 1
        mov     ax, ' /'
        stosw
        mov     ax, 'C '
        stosw
        mov     si, out_path
        call    copy_string
        mov     byte [di], 13
        xchg    ax, di
        sub     ax, command_tail + 1
        mov     [command_tail], al
.done:  ret

set_attributes:
        cmp     byte [option_a], 0
        je      .done
        mov     cl, [var(header + 19)]
        and     cx, 0x27
        mov     dx, out_path
        mov     ax, 0x4301
        int     0x21
.done:  ret

; "!.BAT" through the command processor, and the end
run_batch:
        cmp     byte [command_tail], 0
        je      .done
        mov     bx, 0x1000          ; es = PSP: keep our 64 KiB, free the rest
        mov     ah, 0x4A
        int     0x21
        ; our environment, the command tail and the two FCBs of our PSP
        mov     di, exec_block + 2
        mov     si, exec_offsets
        mov     cx, 3
.pointer:
        movsw
        mov     ax, cs
        stosw
        loop    .pointer
        mov     es, [0x2C]          ; until the exec, or .restore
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
        push    es
        pop     ds                  ; ds:dx = the command processor's path
        push    ss
        pop     es                  ; es:bx = the parameter block
        mov     bx, exec_block
        mov     ax, 0x4B00
        int     0x21
        ; DOS 2 keeps no register but cs:ip across the exec
        mov     ax, cs
        cli
        mov     ss, ax
        mov     sp, stack_top
        sti
        jmp     exit_0
.restore:
        push    ds
        pop     es
.done:  ret

layout_large_end:

; ---------------------------------------------------------------- data
        ; the section starts on a multiple of the window's size, so the window does too
        section .bss align=WINDOW_SIZE
bss_start:
archive_handle  resw 1
out_handle      resw 1
writing_file    resb 1
no_question     resb 1
in_next         resw 1
in_end          resw 1
crc             resw 1          ; these three in this order, for decode
block_left      resw 1
bit_buffer      resw 1
key             resb 1
name_part       resw 1
bp_base:
header          resb 258
packed_left     equ header + 7      ; counted down as the data is read
original_size   equ header + 11
output_left     equ header + 11     ; counted down as the file is written
stored_name     resb 256
out_dir         resb PATH_LIMIT + 3
out_path        resb 512
command_tail    resb 136
exec_block      resw 7
aux_lengths     resb AUX_SYMBOLS
char_lengths    resb CHAR_SYMBOLS
aux_code        resb T_SYMBOLS + AUX_SYMBOLS * 2
char_code       resb T_SYMBOLS + CHAR_SYMBOLS * 2
crc_table       resw 256
bss_end:
in_buffer       resb INBUF_SIZE
                alignb WINDOW_SIZE
window          resb WINDOW_SIZE
stack_top       equ 0xFFFE
